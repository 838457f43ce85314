// iNES 164: two PRG registers at $5000 and $D000 (address bit 9 clear), the layout chosen by bits 4-6.
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static u8 reg[2];

static void sync() {
    mem_setprg16(12, 31);
    switch (reg[0] & 0x70) {
        case 0x50:
            mem_setprg32(8, ((reg[1] << 4) & 0x10) | (reg[0] & 0x0F));
            break;
        case 0x70:
            mem_setprg16(8, ((reg[1] << 5) & 0x20) | ((reg[0] * 2) & 0x10) | (reg[0] & 0x0F));
            break;
        case 0x00:
        case 0x20:
        case 0x40:
        case 0x60:
            mem_setprg16(8, ((reg[1] << 5) & 0x20) | ((reg[0] >> 1) & 0x10) | (reg[0] & 0x0F));
            break;
    }
    mem_setvram8(0, 0);
}

static void write(u32 addr, u8 value) {
    const u32 a = addr & 0xFFFF;
    if ((a & 0xF000) != 0x5000 && (a & 0xF000) != 0xD000) return;
    if (a & 0x200) return;
    reg[(a >> 8) & 1] = value;
    sync();
}

static void reset(int) {
    reg[0] = reg[1] = 0;
    nes_setsramsize(2);
    mem_setsram8(6, 0);
    extreg_install(write, nullptr);
    mem_setwrite(13, write);
    sync();
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg[0]);
    payload_u8(p, reg[1]);
    sync();
}

const mapper_t mapper164 = {164, reset, nullptr, nullptr, state};
