// iNES 27: a VRC4 copy with nibble-wide CHR registers and an 8-bit counter stepped once per line.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

static u8 prg[2], chr[8], mirror, prgswap;
static u8 irqlatch, irqcounter, irqenabled;

// prg[1] is mapped at $A000 like prg[0] at its window, and the swap puts the second-last bank where prg[0]
// would otherwise be, as on the VRC4 this board copies. CHR writes re-map at once.
static void sync() {
    static const int codes[4] = {MIRROR_VERTICAL, MIRROR_HORIZONTAL, MIRROR_SINGLE_LOWER, MIRROR_SINGLE_UPPER};
    const bool swap = prgswap & 2;
    mem_setprg8(8, swap ? 254 : prg[0]);
    mem_setprg8(10, prg[1]);
    mem_setprg8(12, swap ? prg[0] : 254);
    mem_setprg8(14, 255);
    for (int i = 0; i < 8; i++) mem_setchr1(i, chr[i]);
    ppu_setmirroring(codes[mirror & 3]);
}

static void write(u32 addr, u8 value) {
    const int page = (addr >> 12) & 15;
    switch (page) {
        case 8:
            prg[0] = value;
            break;
        case 9:
            if ((addr & 0x0F) == 0)
                mirror = value & 3;
            else if ((addr & 0x0F) == 2)
                prgswap = value;
            else
                return;
            break;
        case 10:
            prg[1] = value;
            break;
        case 11:
        case 12:
        case 13:
        case 14: {
            u8 &c = chr[2 * (page - 11) + ((addr & 2) >> 1)];
            c = (addr & 1) ? static_cast<u8>((c & 0xF0) | (value & 0x0F)) : static_cast<u8>((c & 0x0F) | (value << 4));
            break;
        }
        case 15:
            switch (addr & 3) {
                case 0:
                    irqlatch = static_cast<u8>((irqlatch & 0xF0) | (value & 0x0F));
                    break;
                case 1:
                    irqlatch = static_cast<u8>((irqlatch & 0x0F) | (value << 4));
                    break;
                case 2:
                    irqenabled = value & 3;
                    if (value & 2) irqcounter = static_cast<u8>(irqlatch - 1);
                    break;
                case 3:
                    irqenabled = static_cast<u8>((irqenabled & ~2) | ((irqenabled & 1) << 1));
                    break;
            }
            return;
    }
    sync();
}

static void reset(int) {
    prg[0] = prg[1] = mirror = prgswap = 0;
    for (u8 &c : chr) c = 0;
    irqlatch = irqcounter = irqenabled = 0;
    mem_setprg32(8, 255);
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    sync();
}

static void line(int, int) {
    if (!(irqenabled & 2)) return;
    if (irqcounter == 255) {
        irqcounter = static_cast<u8>(irqlatch + 1);
        dead6502_irq();
    } else {
        irqcounter++;
    }
}

// The swap register follows the listed ones: without it a loaded state could show the other layout.
static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, prg[0]);
    payload_u8(p, prg[1]);
    for (u8 &c : chr) payload_u8(p, c);
    payload_u8(p, mirror);
    payload_u8(p, prgswap);
    sync();
}

const mapper_t mapper27 = {27, reset, nullptr, line, state};
