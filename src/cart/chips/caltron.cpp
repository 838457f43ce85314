/*
 * Builds the mapping from an outer register, set by the address of a write, and an inner one, set
 * by its data. The outer register supplies PRG, mirroring and the upper CHR bits, and also decides
 * whether the inner one can be written.
 */
#include "cart/chips/caltron.hpp"

#include <cassert>

#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

constexpr int payload_bytes = 2;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 reg[2];

static void sync() {
    mem_setprg32(8, reg[0] & 7);
    // Outer bits 3 and 4 move down to bits 2 and 3 of the CHR bank: reg[0] $18 with reg[1] 3 gives
    // 12 + 3 = 15.
    mem_setchr8(0, ((reg[0] & 0x18) >> 1) | (reg[1] & 3));
    ppu_setmirroring((reg[0] & 0x20) ? MIRROR_HORIZONTAL : MIRROR_VERTICAL);
}

static void write(u32 addr, u8 value) {
    if (addr >= 0x6000 && addr < 0x6800) {
        reg[0] = addr & 0x3F;
    } else if (addr >= 0x8000 && (reg[0] & 4)) {
        reg[1] = value & 3;
    } else {
        return;
    }
    sync();
}

void caltron_init(int) {
    for (int page = 6; page < 16; page++) mem_setwrite(page, write);
    reg[0] = reg[1] = 0;
    sync();
}

void caltron_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg[0]);
    payload_u8(p, reg[1]);
    assert(p.pos == payload_bytes);
    sync();
}
