// iNES 115: MMC3 with a 16 KB PRG override and a CHR outer bit in two registers at $6000-$7FFF.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc3.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"

static u8 reg[2];
static void write(u32 addr, u8 value);

static void sync() {
    mmc3_syncprg(63, 0);
    if (reg[0] & 0x80) mem_setprg16(8, reg[0] & 0x0F);
    mmc3_syncchr(255, (reg[1] & 1) << 8);
    mmc3_syncmirror();
    mmc3_syncsram_handler(write);
}

static void write(u32 addr, u8 value) {
    reg[addr & 1] = value;
    sync();
}

static void reset(int) {
    reg[0] = reg[1] = 0;
    mmc3_init(sync);
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg[0]);
    payload_u8(p, reg[1]);
    mmc3_state(mode, data + p.pos);
}

const mapper_t mapper115 = {115, reset, nullptr, mmc3_line, state};
