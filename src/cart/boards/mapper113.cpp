// iNES 113 (HES NTD-8): NINA-like multicart register in $4100-$5FFF on address bit 8, with a mirroring bit.
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

static u8 reg;

static void sync() {
    mem_setprg32(8, (reg >> 3) & 7);
    mem_setchr8(0, ((reg >> 3) & 8) | (reg & 7));
    ppu_setmirroring((reg & 0x80) ? MIRROR_VERTICAL : MIRROR_HORIZONTAL);
}

// The board answers where address bits 13-15 read 010 and bit 8 is set: $41xx, $43xx ... $5Fxx.
static void write(u32 addr, u8 value) {
    if ((addr & 0xE100) != 0x4100) return;
    reg = value;
    sync();
}

static void reset(int) {
    reg = 0;
    extreg_install(write, nullptr);
    sync();
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg);
    sync();
}

const mapper_t mapper113 = {113, reset, nullptr, nullptr, state};
