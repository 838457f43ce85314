#include "cart/chips/vrc6.hpp"

#include <cassert>

#include "cart/chips/chr.hpp"
#include "cart/chips/payload.hpp"
#include "cart/chips/vrc_irq.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

constexpr int payload_bytes = 21;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 prg[2], chr[8], mirror;
static int variant;

// The expansion sound chip is attached here once the sound unit has one; the registers are decoded already.
static void sound_write(u32, u8) {}

static void sync() {
    if (variant == VRC6_B) mem_setsram8(6, 0);
    mem_setprg16(8, prg[0]);
    mem_setprg8(12, prg[1]);
    mem_setprg8(14, 255);
    for (int i = 0; i < 8; i++) chip_setchr1(i, chr[i]);
    static constexpr int codes[4] = {MIRROR_VERTICAL, MIRROR_HORIZONTAL, MIRROR_SINGLE_LOWER, MIRROR_SINGLE_UPPER};
    ppu_setmirroring(codes[(mirror >> 2) & 3]);
}

void vrc6_init(int v) {
    variant = v;
    if (variant == VRC6_B) nes_setsramsize(2);
    for (int page = 8; page < 16; page++) mem_setwrite(page, vrc6_write);
    prg[0] = 0;
    prg[1] = 254;
    mirror = 0;
    vrcirq_reset();
    vrcirq_attach();
    sync();
}

void vrc6_write(u32 addr, u8 value) {
    // VRC6b boards connect A1 to the chip's A0 input and A0 to A1.
    if (variant == VRC6_B) addr = (addr & ~3u) | ((addr & 1) << 1) | ((addr >> 1) & 1);
    const int sub = addr & 3;
    switch (addr & 0xF000) {
        case 0x8000:
            if (sub != 0) return;
            prg[0] = value;
            break;
        case 0x9000:
        case 0xA000:
            sound_write(addr, value);
            return;
        case 0xB000:
            if (sub != 3) {
                sound_write(addr, value);
                return;
            }
            mirror = value;
            break;
        case 0xC000:
            if (sub != 0) return;
            prg[1] = value;
            break;
        case 0xD000:
            chr[sub] = value;
            break;
        case 0xE000:
            chr[4 + sub] = value;
            break;
        case 0xF000:
            if (sub == 0) vrcirq_setlatch(value);
            if (sub == 1) vrcirq_control(value);
            if (sub == 2) vrcirq_acknowledge();
            return;
    }
    sync();
}

void vrc6_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, prg[0]);
    payload_u8(p, prg[1]);
    for (u8 &c : chr) payload_u8(p, c);
    payload_u8(p, mirror);
    vrcirq_payload(p);
    assert(p.pos == payload_bytes);
    sync();
}
