// iNES 15: multicart with four PRG layouts chosen by the two low address bits.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

// A write keeps the data byte in reg and the two low address bits in mode, and sync turns the pair
// into four 8 KB PRG banks and the mirroring.
static u8 reg, mode;

static void sync() {
    // b is the 16 KB bank number in 8 KB units, and h is its odd-half bit. Value 4 gives banks 8,
    // 9, 10, 11 in mode 0 and 8, 9, 8, 9 in mode 3; 0x84 in mode 2 gives bank 9 in all four
    // windows.
    const int b = (reg << 1) & 0x7E, h = reg >> 7;
    int second = h ^ (b + 1), e = b | 2, f = (b | 2) + 1;
    switch (mode) {
        case 1:
            e = 126;
            f = 127;
            break;
        case 2:
            e = f = b;
            second = h ^ b;
            break;
        case 3:
            e = b;
            f = b + 1;
            break;
    }
    mem_setprg8(8, h | b);
    mem_setprg8(10, second);
    mem_setprg8(12, h | e);
    mem_setprg8(14, h ^ f);
    mem_setvram8(0, 0);
    ppu_setmirroring((reg & 0x40) ? MIRROR_HORIZONTAL : MIRROR_VERTICAL);
}

static void write(u32 addr, u8 value) {
    reg = value;
    mode = addr & 3;
    sync();
}

static void reset(int) {
    reg = mode = 0;
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    sync();
}

static void state(int m, u8 *data) {
    if (m != 0 && m != 1) return;
    payload_t p = payload_open(m, data);
    payload_u8(p, reg);
    payload_u8(p, mode);
    mode &= 3;
    sync();
}

const mapper_t mapper15 = {15, reset, nullptr, nullptr, state};
