/*
 * Maps a switchable PRG bank below a fixed 32 KB and runs a countdown that interrupts the CPU.
 * Register writes change the bank, the mirroring or the interrupt switch, and sync applies the
 * first two. The line hook does the counting, so the interrupt falls on a line boundary and not on
 * an exact cycle.
 */
#include "cart/chips/biomiraclea.hpp"

#include <cassert>

#include "cart/chips/payload.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

constexpr int payload_bytes = 7;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 prg, mirror, irqenabled;
static u32 irqcounter;  // signed: the interrupt is requested while it is below zero

static void sync() {
    mem_setprg8(6, prg);
    mem_setprg32(8, 3);
    mem_setvram8(0, 0);
    ppu_setmirroring(mirror ? MIRROR_HORIZONTAL : MIRROR_VERTICAL);
}

static void write(u32 addr, u8 value) {
    switch (addr & 0xE003) {
        case 0xE000:
            prg = value & 0x0F;
            break;
        case 0xE001:
            mirror = value & 8;
            break;
        case 0xE002:
            if (value & 2) {
                irqenabled = 1;
            } else {
                irqenabled = 0;
                // Switching the interrupt off also refills the counter, so the next enable starts
                // a full count.
                irqcounter = 22768;
            }
            return;
        default:
            return;
    }
    sync();
}

void biomiraclea_init(int) {
    nes_setvramsize(1);
    for (int page = 14; page < 16; page++) mem_setwrite(page, write);
    prg = mirror = irqenabled = 0;
    irqcounter = 22768;
    sync();
}

// Only an enabled counter counts; a disabled one would otherwise pass zero and interrupt on every line.
void biomiraclea_line(int line, int cycles) {
    if (line < 21 || line > 260 || !irqenabled) return;
    // With 341 cycles a line this takes off 113, so from 22768 the counter first drops below zero
    // on the 202nd counted line (22768 - 202 * 113 = -58).
    const i32 c = static_cast<i32>(irqcounter) - cycles / 3;
    // The floor keeps a counter left running from wrapping round to a positive value. Below zero,
    // the interrupt is requested again on every counted line until a write to $E002 with bit 1
    // clear.
    irqcounter = static_cast<u32>(c < -0x10000 ? -0x10000 : c);
    if (c < 0) dead6502_irq();
}

void biomiraclea_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, prg);
    payload_u8(p, mirror);
    payload_u8(p, irqenabled);
    payload_le32(p, irqcounter);
    assert(p.pos == payload_bytes);
    sync();
}
