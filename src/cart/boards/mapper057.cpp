// iNES 57: multicart with two registers told apart by address bits 11 and 15.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

// Each write from $8000 up replaces one of two registers, then the mapping is rebuilt from both,
// since the CHR bank mixes their bits.
static u8 reg[2];

static void sync() {
    // Bit 4 selects a 32 KB bank; without it one 16 KB bank fills both halves. 0xB0 maps 32 KB
    // bank 2, 0xA0 maps 16 KB bank 5 twice.
    if (reg[1] & 0x10) {
        mem_setprg32(8, reg[1] >> 6);
    } else {
        mem_setprg16(8, reg[1] >> 5);
        mem_setprg16(12, reg[1] >> 5);
    }
    // The low three bits are ORed: reg[0] = 0x41 and reg[1] = 0x02 give 8 | 3 = 11.
    mem_setchr8(0, ((reg[0] & 0x40) >> 3) | ((reg[1] | reg[0]) & 7));
    ppu_setmirroring((reg[0] & 8) ? MIRROR_HORIZONTAL : MIRROR_VERTICAL);
}

static void write(u32 addr, u8 value) {
    reg[(addr & 0x8800) == 0x8800 ? 1 : 0] = value;
    sync();
}

static void reset(int) {
    reg[0] = reg[1] = 0;
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    sync();
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg[0]);
    payload_u8(p, reg[1]);
    sync();
}

const mapper_t mapper57 = {57, reset, nullptr, nullptr, state};
