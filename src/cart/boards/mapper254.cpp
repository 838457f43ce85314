// iNES 254: a disk-game conversion with PRG at $6000, fixed 32 KB, and a CPU-cycle timer.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

static u8 prg, chr, mirror, enabled;
static i32 irqcounter;

static void sync() {
    mem_setprg8(6, prg);
    mem_setprg32(8, 3);
    mem_setchr8(0, chr);
    ppu_setmirroring(mirror ? MIRROR_HORIZONTAL : MIRROR_VERTICAL);
}

static void write(u32 addr, u8 value) {
    switch (addr & 0xE003) {
        case 0x8000:
        case 0x8001:
        case 0x8002:
        case 0x8003:
            chr = value;
            break;
        case 0xE000:
            prg = value & 0x0F;
            break;
        case 0xE001:
            mirror = value & 8;
            break;
        case 0xE002:
            if (value & 2) {
                enabled = 1;
            } else {
                irqcounter = 0x6000;
                enabled = 0;
            }
            return;
        default:
            return;
    }
    sync();
}

static void reset(int) {
    prg = chr = mirror = enabled = 0;
    irqcounter = 0;
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    sync();
}

static void line(int, int) {
    if (!enabled) return;
    irqcounter -= 114;
    if (irqcounter < 0) dead6502_irq();
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, prg);
    payload_u8(p, chr);
    payload_u8(p, mirror);
    payload_u8(p, enabled);
    sync();
}

const mapper_t mapper254 = {254, reset, nullptr, line, state};
