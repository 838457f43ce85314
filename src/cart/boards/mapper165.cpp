// iNES 165: an MMC3 board as far as we model it, without the scanline counter.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc3.hpp"
#include "cart/rom.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

static void sync() {
    mmc3_syncprg(255, 0);
    mmc3_syncchr(255, 0);
    if (nes->rom->mirroring & 8)
        ppu_setmirroring(MIRROR_FOUR);
    else
        mmc3_syncmirror();
    mmc3_syncsram();
}

static void reset(int) { mmc3_init(sync); }

const mapper_t mapper165 = {165, reset, nullptr, nullptr, mmc3_state};
