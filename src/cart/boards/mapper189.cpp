// iNES 189: MMC3 for CHR and the counter, with 32 KB PRG banks from a register at $4120.
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/mmc3.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"

static u8 reg;

static void sync() {
    mem_setprg32(8, reg & 3);
    mmc3_syncchr(255, 0);
    mmc3_syncmirror();
    mmc3_syncsram();
}

static void write(u32 addr, u8 value) {
    if ((addr & 0xFFFF) != 0x4120) return;
    reg = value | (value >> 4);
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

const mapper_t mapper189 = {189, reset, nullptr, mmc3_line, state};
