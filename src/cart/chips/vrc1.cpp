#include "cart/chips/vrc1.hpp"

#include <cassert>

#include "cart/chips/chr.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

constexpr int payload_bytes = 6;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 prg[3], chr[2], mirror;

static void sync() {
    for (int i = 0; i < 3; i++) mem_setprg8(8 + 2 * i, prg[i]);
    mem_setprg8(14, 15);
    chip_setchr4(0, chr[0]);
    chip_setchr4(4, chr[1]);
    ppu_setmirroring((mirror & 1) ? MIRROR_HORIZONTAL : MIRROR_VERTICAL);
}

void vrc1_init() {
    for (int page = 8; page < 16; page++) mem_setwrite(page, vrc1_write);
    prg[0] = prg[1] = prg[2] = chr[0] = chr[1] = mirror = 0;
    sync();
}

void vrc1_write(u32 addr, u8 value) {
    switch (addr & 0xF000) {
        case 0x8000:
            prg[0] = value & 0x0F;
            break;
        case 0x9000:
            mirror = value & 1;
            chr[0] = static_cast<u8>((chr[0] & 0x0F) | ((value & 2) << 3));
            chr[1] = static_cast<u8>((chr[1] & 0x0F) | ((value & 4) << 2));
            break;
        case 0xA000:
        case 0xB000:
            prg[1] = value & 0x0F;
            break;
        case 0xC000:
        case 0xD000:
            prg[2] = value & 0x0F;
            break;
        case 0xE000:
            chr[0] = static_cast<u8>((chr[0] & 0x10) | (value & 0x0F));
            break;
        case 0xF000:
            chr[1] = static_cast<u8>((chr[1] & 0x10) | (value & 0x0F));
            break;
    }
    sync();
}

void vrc1_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    for (u8 &b : prg) payload_u8(p, b);
    for (u8 &c : chr) payload_u8(p, c);
    payload_u8(p, mirror);
    assert(p.pos == payload_bytes);
    sync();
}

void vrc1_reset(int) { vrc1_init(); }
