#include "cart/chips/vrc7.hpp"

#include <cassert>

#include "cart/chips/payload.hpp"
#include "cart/chips/vrc_irq.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"
#include "sound/expansion.hpp"
#include "sound/s_VRC7.hpp"

constexpr int payload_bytes = 22;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 prg[3], chr[8], mirror;  // mirror: the whole $E000 value (bits 0-1 mirroring, bit 6 audio reset)

// The FM chip is attached here once the sound unit has one; the address and data ports are decoded already.
// The FM chip's two ports: the register number at $9010, its data at $9030.
static void sound_write(u32 addr, u8 value) { expsound_write((addr & 0x20) ? 0x9030 : 0x9010, value); }

static void sync() {
    if (nes->rom->sramsize) mem_setsram8(6, 0);
    for (int i = 0; i < 3; i++) mem_setprg8(8 + 2 * i, prg[i]);
    mem_setprg8(14, 255);
    for (int i = 0; i < 8; i++) {
        if (nes->rom->chrsize)
            mem_setchr1(i, chr[i]);
        else
            mem_setvram1(i, chr[i] & 7);
    }
    static constexpr int codes[4] = {MIRROR_VERTICAL, MIRROR_HORIZONTAL, MIRROR_SINGLE_LOWER, MIRROR_SINGLE_UPPER};
    ppu_setmirroring(codes[mirror & 3]);
    VRC7sound_Hold(mirror & 0x40);
}

void vrc7_init(int variant) {
    if (variant == VRC7_B) {
        nes_setsramsize(2);
        nes_setvramsize(1);
    }
    for (int page = 8; page < 16; page++) mem_setwrite(page, vrc7_write);
    prg[0] = 0;
    prg[1] = prg[2] = 254;
    mirror = 0;
    vrcirq_reset();
    vrcirq_attach();
    expsound_attach(EXP_VRC7);
    sync();
}

void vrc7_write(u32 addr, u8 value) {
    const bool second = (addr & 0x18) != 0;
    switch (addr & 0xF000) {
        case 0x8000:
            prg[second ? 1 : 0] = value;
            break;
        case 0x9000:
            if (second) {
                sound_write(addr, value);
                return;
            }
            prg[2] = value;
            break;
        case 0xA000:
        case 0xB000:
        case 0xC000:
        case 0xD000:
            chr[(((addr >> 12) & 0xF) - 0xA) * 2 + (second ? 1 : 0)] = value;
            break;
        case 0xE000:
            if (second) {
                vrcirq_setlatch(value);
                return;
            }
            // The new arrangement shows at once rather than waiting for the next bank write.
            mirror = value;
            break;
        case 0xF000:
            if (second)
                vrcirq_acknowledge();
            else
                vrcirq_control(value);
            return;
    }
    sync();
}

void vrc7_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, prg[0]);
    payload_u8(p, prg[1]);
    for (u8 &c : chr) payload_u8(p, c);
    payload_u8(p, mirror);
    vrcirq_payload(p);
    // The third PRG bank is mapped too, so a state carries it.
    payload_u8(p, prg[2]);
    assert(p.pos == payload_bytes);
    sync();
}
