// iNES 18 (Jaleco SS88006): banks written a nibble at a time, and a CPU-cycle counter with a width mask.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

// Bank registers are assembled from 4-bit writes, each remapped through sync at once, while
// interrupt writes return without remapping. Those set reload and mask, a write to $F000 copies
// the masked reload into irqcounter, and line counts that down once per scanline until it raises
// the interrupt.
static u8 prg[3], chr[8], mirror, irqenabled;
static u16 reload, mask;
static i32 irqcounter;

static void sync() {
    static const int codes[4] = {MIRROR_HORIZONTAL, MIRROR_VERTICAL, MIRROR_SINGLE_LOWER, MIRROR_SINGLE_UPPER};
    for (int i = 0; i < 3; i++) mem_setprg8(8 + 2 * i, prg[i]);
    mem_setprg8(14, 255);
    for (int i = 0; i < 8; i++) mem_setchr1(i, chr[i]);
    ppu_setmirroring(codes[mirror & 3]);
}

// Replaces one half of reg and keeps the other, so a new bank number is complete only after both
// halves are written.
static void nibble(u8 &reg, int high, u8 value) {
    reg = high ? static_cast<u8>((reg & 0x0F) | ((value & 0x0F) << 4)) : static_cast<u8>((reg & 0xF0) | (value & 0x0F));
}

static void write(u32 addr, u8 value) {
    const int page = (addr >> 12) & 15, n = addr & 3;
    switch (page) {
        case 8:
            nibble(prg[n >> 1], n & 1, value);
            break;
        case 9:
            if (n < 2) nibble(prg[2], n & 1, value);
            break;
        case 10:
        case 11:
        case 12:
        case 13:
            // Four addresses per page serve two registers: $B002 and $B003 set the low and high
            // half of chr[3].
            nibble(chr[(page - 10) * 2 + (n >> 1)], n & 1, value);
            break;
        case 14:
            // n picks the nibble: $E002 replaces bits 8-11 of reload and leaves the running
            // counter alone.
            reload = static_cast<u16>((reload & ~(0x0F << (4 * n))) | ((value & 0x0F) << (4 * n)));
            return;
        case 15:
            switch (n) {
                case 0:
                    irqcounter = reload & mask;
                    return;
                case 1:
                    irqenabled = value & 0x0F;
                    // The highest set bit of bits 3 to 1 wins, giving a 4, 8, 12 or 16-bit count.
                    // The mask is applied only when $F000 copies reload.
                    mask = (value & 8) ? 0x0F : (value & 4) ? 0xFF : (value & 2) ? 0x0FFF : 0xFFFF;
                    return;
                case 2:
                    mirror = value & 3;
                    break;
                default:
                    return;
            }
            break;
    }
    sync();
}

static void reset(int) {
    prg[0] = prg[1] = prg[2] = mirror = irqenabled = 0;
    for (u8 &c : chr) c = 0;
    reload = 0;
    mask = 0xFFFF;
    irqcounter = 0;
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    sync();
}

// The counter only runs, and only raises, while enabled: after reset it sits at 0 and must stay quiet.
static void line(int, int) {
    if (!(irqenabled & 1)) return;
    if (irqcounter > 0) {
        // A scanline lasts about 113 CPU cycles, so a count of 300 goes 187, 74, -39 and the
        // fourth line raises the interrupt.
        irqcounter -= 113;
    } else {
        dead6502_irq();
        irqcounter = -113;
    }
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    for (u8 &b : prg) payload_u8(p, b);
    for (u8 &c : chr) payload_u8(p, c);
    payload_u8(p, mirror);
    payload_u8(p, irqenabled);
    payload_le16(p, reload);
    payload_le16(p, mask);
    sync();
}

const mapper_t mapper18 = {18, reset, nullptr, line, state};
