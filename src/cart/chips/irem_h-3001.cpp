/*
 * Turns register writes into PRG, CHR and mirroring settings and counts scanlines towards an
 * interrupt. A bank or mirroring write stores its byte and then maps everything again through
 * sync, as init and the state hook also do. Writes to the two IRQ registers return early because
 * they leave the map alone; the line hook acts on them.
 */
#include "cart/chips/irem_h-3001.hpp"

#include <cassert>

#include "cart/chips/chr.hpp"
#include "cart/chips/payload.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

constexpr int payload_bytes = 14;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 prg[3], chr[8], mirror, irqcounter, irqenabled;

static void sync() {
    for (int i = 0; i < 3; i++) mem_setprg8(8 + 2 * i, prg[i]);
    mem_setprg8(14, -1);
    for (int i = 0; i < 8; i++) chip_setchr1(i, chr[i]);
    ppu_setmirroring((mirror & 0x80) ? MIRROR_VERTICAL : MIRROR_HORIZONTAL);
}

void irem_h3001_init() {
    for (int page = 8; page < 16; page++) mem_setwrite(page, irem_h3001_write);
    prg[0] = 0;
    prg[1] = 1;
    prg[2] = 254;
    for (int i = 0; i < 8; i++) chr[i] = static_cast<u8>(i);
    mirror = irqcounter = irqenabled = 0;
    sync();
}

void irem_h3001_write(u32 addr, u8 value) {
    switch (addr & 0xF007) {
        case 0x8000:
            prg[0] = value;
            break;
        case 0xA000:
            prg[1] = value;
            break;
        case 0xC000:
            prg[2] = value;
            break;
        case 0x9001:
            mirror = value;
            break;
        case 0x9005:
            // Doubling in eight bits drops the top bit: 0x90 becomes 0x20, or 32.
            irqcounter = static_cast<u8>(value * 2);
            return;
        case 0x9006:
            // The written value is ignored. The counter itself serves as the flag, so arming with
            // a count of 0 leaves the IRQ off.
            irqenabled = irqcounter;
            return;
        default:
            if ((addr & 0xF000) != 0xB000) return;
            chr[addr & 7] = value;
            break;
    }
    sync();
}

void irem_h3001_line(int, int) {
    if (!irqenabled) return;
    if (irqcounter == 0) {
        // One shot: a count of 2 reaches 0 in two calls and the third raises the IRQ. The counter
        // is then 0, so a new count must be written before arming again.
        irqenabled = 0;
        dead6502_irq();
    } else {
        irqcounter--;
    }
}

void irem_h3001_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    for (u8 &b : prg) payload_u8(p, b);
    for (u8 &c : chr) payload_u8(p, c);
    payload_u8(p, mirror);
    payload_u8(p, irqcounter);
    payload_u8(p, irqenabled);
    assert(p.pos == payload_bytes);
    sync();
}

void irem_h3001_reset(int) { irem_h3001_init(); }
