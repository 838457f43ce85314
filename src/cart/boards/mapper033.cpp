// iNES 33 (Taito TC0190) and 48 (TC0690, the same registers plus a scanline counter at $C000-$C003).
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

// Both numbers share the registers, sync, reset and state. Only mapper48 has a line hook, so on
// mapper33 the writes at $C000-$C003 set variables that nothing acts on. Bank writes go through
// sync at once; interrupt writes return before it.
static u8 prg[2], chr[6], mirror;
static u8 irqlatch, irqcounter, irqenabled, irqreload;

static void sync() {
    mem_setprg8(8, prg[0]);
    mem_setprg8(10, prg[1]);
    mem_setprg16(12, 255);
    mem_setchr2(0, chr[0]);
    mem_setchr2(2, chr[1]);
    for (int i = 0; i < 4; i++) mem_setchr1(4 + i, chr[2 + i]);
    ppu_setmirroring(mirror ? MIRROR_HORIZONTAL : MIRROR_VERTICAL);
}

static void write(u32 addr, u8 value) {
    // The full address is compared, so only the listed addresses respond and $8004, for one, is
    // ignored.
    switch (addr & 0xFFFF) {
        case 0x8000:
            // One byte carries both fields: 0x45 selects PRG bank 5 and horizontal mirroring.
            mirror = value & 0x40;
            prg[0] = value & 0x3F;
            break;
        case 0x8001:
            prg[1] = value & 0x3F;
            break;
        case 0x8002:
        case 0x8003:
            chr[addr & 1] = value;
            break;
        case 0xA000:
        case 0xA001:
        case 0xA002:
        case 0xA003:
            chr[2 + (addr & 3)] = value;
            break;
        case 0xC000:
            irqlatch = value;
            return;
        case 0xC001:
            irqreload = 1;
            return;
        case 0xC002:
            irqenabled = 1;
            return;
        case 0xC003:
            irqenabled = 0;
            return;
        default:
            return;
    }
    sync();
}

static void reset(int) {
    prg[0] = prg[1] = mirror = 0;
    for (u8 &c : chr) c = 0;
    irqlatch = irqcounter = irqenabled = irqreload = 0;
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    sync();
}

// iNES 48 counts visible lines while the picture is on, reloading from the latch when it is 0 or told to.
static void line48(int line, int) {
    if (line < 21 || line > 260 || !irqenabled || !(nes->control1 & 0x18)) return;
    // A reload uses up its line without counting: latch 5 loads on one counted line and raises the
    // interrupt five counted lines later. Once a latch of 0 is loaded, each counted line just
    // reloads it and no interrupt comes.
    if (irqcounter == 0 || irqreload) {
        irqcounter = irqlatch;
        irqreload = 0;
        return;
    }
    if (--irqcounter == 0) dead6502_irq();
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, prg[0]);
    payload_u8(p, prg[1]);
    for (u8 &c : chr) payload_u8(p, c);
    payload_u8(p, mirror);
    sync();
}

const mapper_t mapper33 = {33, reset, nullptr, nullptr, state};
const mapper_t mapper48 = {48, reset, nullptr, line48, state};
