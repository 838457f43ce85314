// iNES 197: MMC3 with CHR in one 4 KB and two 2 KB banks.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc3.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

static void sync() {
    mmc3_syncprg(255, 0);
    mem_setchr4(0, mmc3_getchrbank(0) >> 1);
    mem_setchr2(4, mmc3_getchrbank(4));
    mem_setchr2(6, mmc3_getchrbank(5));
    if (nes->rom->mirroring & 8)
        ppu_setmirroring(MIRROR_FOUR);
    else
        mmc3_syncmirror();
    mmc3_syncsram();
}

static void reset(int) { mmc3_init(sync); }

const mapper_t mapper197 = {197, reset, nullptr, mmc3_line, mmc3_state};
