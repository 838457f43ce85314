// iNES 191, 192, 194: MMC3 with CHR RAM mixed in, the RAM chosen by the CHR bank number.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc3.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static bool (*isram)(int bank);

static void sync() {
    mmc3_syncprg(255, 0);
    for (int i = 0; i < 8; i++) {
        const int b = mmc3_getchrbank(i);
        if (isram(b))
            mem_setvram1(i, b & 7);
        else
            mem_setchr1(i, b);
    }
    mmc3_syncmirror();
    mmc3_syncsram();
}

static void start(bool (*ram)(int)) {
    isram = ram;
    nes_setvramsize(2);
    mmc3_init(sync);
}

static void reset191(int) {
    start([](int b) { return (b & 0x80) != 0; });
}
static void reset192(int) {
    start([](int b) { return b >= 8 && b <= 11; });
}
static void reset194(int) {
    start([](int b) { return b <= 1; });
}

const mapper_t mapper191 = {191, reset191, nullptr, mmc3_line, mmc3_state};
const mapper_t mapper192 = {192, reset192, nullptr, mmc3_line, mmc3_state};
const mapper_t mapper194 = {194, reset194, nullptr, mmc3_line, mmc3_state};
