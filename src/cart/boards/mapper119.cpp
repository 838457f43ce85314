// iNES 119, TQROM: CHR banks with bit 6 set come from 8 KB of CHR RAM.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc3.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static void sync() {
    mmc3_syncprg(63, 0);
    for (int i = 0; i < 8; i++) {
        const int b = mmc3_getchrbank(i);
        if (b & 0x40)
            mem_setvram1(i, b & 7);
        else
            mem_setchr1(i, b & 0x3F);
    }
    mmc3_syncmirror();
    mmc3_syncsram();
}

static void reset(int) {
    nes_setvramsize(1);
    mmc3_init(sync);
}

const mapper_t mapper119 = {119, reset, nullptr, mmc3_line, mmc3_state};
