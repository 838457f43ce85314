// "BMC-FK23C": an MMC3 multicart whose outer registers stay 0, so it maps as a plain MMC3.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc3.hpp"
#include "cart/rom.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

static void sync() {
    mmc3_syncprg(255, 0);
    if (nes->rom->chrsize)
        mmc3_syncchr(255, 0);
    else
        mmc3_syncvram(7, 0);
    if (nes->rom->mirroring & 8)
        ppu_setmirroring(MIRROR_FOUR);
    else
        mmc3_syncmirror();
    mmc3_syncsram();
}

static void reset(int) { mmc3_init(sync); }

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_bmc_fk23c = {{-1, reset, nullptr, mmc3_line, mmc3_state}, "BMC-FK23C", 36, 8, 0, 2, 0, 0};
