#include "cart/chips/vrc2.hpp"

#include <cassert>

#include "cart/chips/chr.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

constexpr int payload_bytes = 11;
static_assert(payload_bytes <= PAYLOAD_SIZE);

// Four sub-register numbers by the two address bits the board wires, then the CHR bank shift: the VRC2a
// board leaves the chip's lowest CHR bank line unconnected.
static constexpr u8 vrc2a_map[5] = {0, 1, 2, 3, 1};
static constexpr u8 vrc2b_map[5] = {0, 2, 1, 3, 0};

static u8 prg[2], chr[8], mirror;
static const u8 *map = vrc2a_map;

static void sync() {
    mem_setprg8(8, prg[0]);
    mem_setprg8(10, prg[1]);
    mem_setprg16(12, 31);
    for (int i = 0; i < 8; i++) chip_setchr1(i, chr[i] >> map[4]);
    ppu_setmirroring((~mirror) & 1);
}

void vrc2_init(int variant) {
    map = variant == VRC2_WIRING_B ? vrc2b_map : vrc2a_map;
    for (int page = 8; page < 16; page++) mem_setwrite(page, vrc2_write);
    prg[0] = prg[1] = mirror = 0;
    for (u8 &c : chr) c = 0;
    sync();
}

void vrc2_write(u32 addr, u8 value) {
    switch (addr & 0xF000) {
        case 0x8000:
            prg[0] = value & 0x1F;
            break;
        case 0x9000:
            mirror = value & 0x1F;
            break;
        case 0xA000:
            prg[1] = value & 0x1F;
            break;
        case 0xB000:
        case 0xC000:
        case 0xD000:
        case 0xE000:
            vrc_setchrnibble(chr + (((addr >> 12) & 0xF) - 0xB) * 2, map[addr & 3], value);
            break;
        default:
            return;
    }
    sync();
}

void vrc2_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, prg[0]);
    payload_u8(p, prg[1]);
    for (u8 &c : chr) payload_u8(p, c);
    payload_u8(p, mirror);
    assert(p.pos == payload_bytes);
    sync();
}
