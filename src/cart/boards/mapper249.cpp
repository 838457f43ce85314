// iNES 249: MMC3 with a register at $5000-$5FFF (its bit scrambling is not modelled).
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/mmc3.hpp"
#include "cart/chips/payload.hpp"
#include "cart/rom.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

static u8 reg;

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

static void write(u32 addr, u8 value) {
    if ((addr & 0xFFFF) < 0x5000 || reg == (value & 2)) return;
    reg = value & 2;
    sync();
}

static void reset(int) {
    reg = 0;
    extreg_install(write, nullptr);
    mmc3_init(sync);
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg);
    mmc3_state(mode, data + p.pos);
}

const mapper_t mapper249 = {249, reset, nullptr, mmc3_line, state};
