// iNES 245: MMC3 whose first CHR register also selects the 512 KB PRG half.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc3.hpp"
#include "cart/rom.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

static void sync() {
    mmc3_syncprg(63, (mmc3_getchrbank(0) & 2) << 5);
    if (nes->rom->chrsize)
        mmc3_syncchr(255, 0);
    else
        mmc3_syncvram(255, 0);
    if (nes->rom->mirroring & 8)
        ppu_setmirroring(MIRROR_FOUR);
    else
        mmc3_syncmirror();
    mmc3_syncsram();
}

static void reset(int) { mmc3_init(sync); }

const mapper_t mapper245 = {245, reset, nullptr, mmc3_line, mmc3_state};
