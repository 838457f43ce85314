// iNES 118, TxSROM: each nametable follows bit 7 of the CHR bank in the matching slot.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc3.hpp"
#include "ppu/ppu.hpp"

static void sync() {
    mmc3_syncprg(255, 0);
    mmc3_syncchr(255, 0);
    int nt[4];
    for (int i = 0; i < 4; i++) nt[i] = (mmc3_getchrbank(i) >> 7) & 1;
    ppu_setmirroring2(nt[0], nt[1], nt[2], nt[3]);
    mmc3_syncsram();
}

static void reset(int) { mmc3_init(sync); }

const mapper_t mapper118 = {118, reset, nullptr, mmc3_line, mmc3_state};
