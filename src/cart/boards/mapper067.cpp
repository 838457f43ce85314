// iNES 67 (Sunsoft-3): 16 KB PRG, four 2 KB CHR banks and a 16-bit CPU-cycle counter loaded a byte at a time.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

// Bank and mirroring writes store a value and remap through sync, while writes to the counter and
// its enable return early because they change no mapping. The line handler takes 113 cycles off
// the counter per call and raises the CPU interrupt when it would drop below zero.
static u8 chr[4], mirror, prg, irqenabled, toggle;
static u16 irqcounter;

static void sync() {
    static const int codes[4] = {MIRROR_VERTICAL, MIRROR_HORIZONTAL, MIRROR_SINGLE_LOWER, MIRROR_SINGLE_UPPER};
    mem_setprg16(8, prg);
    mem_setprg16(12, 255);
    for (int i = 0; i < 4; i++) mem_setchr2(2 * i, chr[i]);
    ppu_setmirroring(codes[mirror & 3]);
}

static void write(u32 addr, u8 value) {
    // Bit 11 must be set to match a case, so $8000-$87FF, for example, is ignored.
    switch (addr & 0xF800) {
        case 0x8800:
        case 0x9800:
        case 0xA800:
        case 0xB800:
            chr[((addr >> 12) & 0xF) - 8] = value;
            break;
        case 0xC800:
            // The high byte comes first: writing 0x12, then 0x34, loads 0x1234.
            if (toggle)
                irqcounter = static_cast<u16>((irqcounter & 0xFF00) | value);
            else
                irqcounter = static_cast<u16>((irqcounter & 0x00FF) | (value << 8));
            toggle ^= 1;
            return;
        case 0xD800:
            irqenabled = value & 0x10;
            // Restarts the byte order, so the next $C800 write is taken as a high byte.
            toggle = 0;
            return;
        case 0xE800:
            mirror = value;
            break;
        case 0xF800:
            prg = value;
            break;
        default:
            return;
    }
    sync();
}

static void reset(int) {
    for (u8 &c : chr) c = 0;
    mirror = prg = irqenabled = toggle = 0;
    irqcounter = 0;
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    sync();
}

static void line(int, int) {
    if (!irqenabled) return;
    // Tested before the subtraction, which wraps: 100 becomes 65523 and interrupts, while 113
    // becomes 0 and waits for the next line.
    const bool under = irqcounter < 113;
    irqcounter = static_cast<u16>(irqcounter - 113);
    if (under) {
        // The interrupt is one-shot: the game must write $D800 with bit 4 set to get another.
        irqenabled = 0;
        dead6502_irq();
    }
}

// Saved although the board once kept nothing: a loaded state must show the banks it was taken with.
static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    for (u8 &c : chr) payload_u8(p, c);
    payload_u8(p, mirror);
    payload_u8(p, prg);
    payload_u8(p, irqenabled);
    payload_u8(p, toggle);
    payload_le16(p, irqcounter);
    // Keeps a loaded toggle to the 0 or 1 that the XOR in write flips between.
    toggle &= 1;
    sync();
}

const mapper_t mapper67 = {67, reset, nullptr, line, state};
