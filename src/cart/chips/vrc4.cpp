#include "cart/chips/vrc4.hpp"

#include <cassert>
#include <iterator>

#include "cart/chips/chr.hpp"
#include "cart/chips/payload.hpp"
#include "cart/chips/vrc2.hpp"
#include "cart/chips/vrc_irq.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

constexpr int payload_bytes = 23;
static_assert(payload_bytes <= PAYLOAD_SIZE);

// Sub-register numbers by the two decoded address bits, and the two shifts that bring each wiring's lines
// down to bits 0-1 (equal for a single wiring).
struct wiring_t {
    u8 map[4];
    u8 shift1, shift2;
};
static constexpr wiring_t wirings[] = {
    {{0, 2, 1, 3}, 1, 1}, {{0, 1, 2, 3}, 0, 0}, {{0, 2, 1, 3}, 6, 6}, {{0, 1, 2, 3}, 2, 2},
    {{0, 2, 1, 3}, 2, 2}, {{0, 2, 1, 3}, 1, 6}, {{0, 1, 2, 3}, 0, 2},
};

static u8 prg[2], prgflip, mirror;
static u16 chr[8];  // 9 bits: the VRC4's high CHR nibble register has a fifth bit, for 512 KB of CHR
static const wiring_t *wiring = &wirings[0];

static void sync() {
    mem_setsram8(6, 0);
    mem_setprg8(8, prg[0]);
    mem_setprg8(prgflip ? 12 : 10, prg[1]);
    mem_setprg8(prgflip ? 10 : 12, 30);
    mem_setprg8(14, 31);
    for (int i = 0; i < 8; i++) chip_setchr1(i, chr[i]);
    static constexpr int codes[4] = {MIRROR_VERTICAL, MIRROR_HORIZONTAL, MIRROR_SINGLE_LOWER, MIRROR_SINGLE_UPPER};
    ppu_setmirroring(codes[mirror & 3]);
}

void vrc4_init(int variant) {
    wiring = &wirings[variant >= 0 && variant < static_cast<int>(std::size(wirings)) ? variant : 0];
    nes_setsramsize(2);
    for (int page = 8; page < 16; page++) mem_setwrite(page, vrc4_write);
    // The swap mode and the interrupt registers keep their values across resets.
    prg[0] = prg[1] = mirror = 0;
    for (u16 &c : chr) c = 0;
    vrcirq_attach();
    sync();
}

void vrc4_write(u32 addr, u8 value) {
    const int s = wiring->map[((addr >> wiring->shift1) | (addr >> wiring->shift2)) & 3];
    switch (addr & 0xF000) {
        case 0x8000:
            prg[0] = value & 0x1F;
            break;
        case 0xA000:
            prg[1] = value & 0x1F;
            break;
        case 0x9000:
            // Both mirroring bits count: 2 and 3 are the two single screens, as on the other Konami chips.
            if (s == 0) mirror = value & 3;
            if (s == 1) prgflip = value & 2;
            break;
        case 0xB000:
        case 0xC000:
        case 0xD000:
        case 0xE000: {
            u16 &bank = chr[(((addr >> 12) & 0xF) - 0xB) * 2 + (s & 1)];
            if (s & 2)
                bank = static_cast<u16>((bank & 0x0F) | ((value & 0x1F) << 4));
            else
                bank = static_cast<u16>((bank & 0x1F0) | (value & 0x0F));
            break;
        }
        case 0xF000:
            if (s == 0) vrcirq_setlatchlow(value);
            if (s == 2) vrcirq_setlatchhigh(value);
            if (s == 1) vrcirq_control(value);
            if (s == 3) vrcirq_acknowledge();
            break;
    }
    sync();
}

void vrc4_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, prg[0]);
    payload_u8(p, prg[1]);
    u8 low[8], high = 0;
    for (int i = 0; i < 8; i++) {
        low[i] = static_cast<u8>(chr[i]);
        high = static_cast<u8>(high | ((chr[i] >> 8) << i));
    }
    payload_u8s(p, low, 8);
    payload_u8(p, mirror);
    vrcirq_payload(p);
    // The swap mode decides where prg[1] sits, so a state carries it too.
    payload_u8(p, prgflip);
    // The ninth bank bit of each CHR register, bit i for register i (0 in states from before it was kept).
    payload_u8(p, high);
    for (int i = 0; i < 8; i++) chr[i] = static_cast<u16>(low[i] | (((high >> i) & 1) << 8));
    assert(p.pos == payload_bytes);
    sync();
}
