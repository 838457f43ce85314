#include "cart/chips/vrc3.hpp"

#include <cassert>

#include "cart/chips/payload.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

constexpr int payload_bytes = 6;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 prg, irqenabled;
static u32 irqcounter;

static void sync() {
    mem_setprg16(8, prg);
    mem_setprg16(12, -1);
    mem_setvram8(0, 0);
}

void vrc3_init() {
    nes_setvramsize(1);
    for (int page = 8; page < 16; page++) mem_setwrite(page, vrc3_write);
    prg = irqenabled = 0;
    irqcounter = 0;
    sync();
}

void vrc3_write(u32 addr, u8 value) {
    if (addr < 0xC000) {
        // $8000-$B000: the four nibbles of the counter, low to high.
        const int shift = static_cast<int>((addr >> 12) - 8) * 4;
        irqcounter = (irqcounter & ~(0xFu << shift)) | (static_cast<u32>(value & 0x0F) << shift);
        return;
    }
    switch (addr & 0xF000) {
        case 0xC000:
            irqenabled = value & 2;
            break;
        case 0xF000:
            prg = value & 0x0F;
            sync();
            break;
    }
}

void vrc3_advance(int ticks) {
    if (!irqenabled) return;
    irqcounter += static_cast<u32>(ticks);
    if (irqcounter > 0xFFFF) {
        irqenabled = 0;
        irqcounter = 0;
        dead6502_irq();
    }
}

void vrc3_line(int, int) { vrc3_advance(256); }

void vrc3_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, prg);
    payload_u8(p, irqenabled);
    payload_le32(p, irqcounter);
    assert(p.pos == payload_bytes);
    sync();
}

void vrc3_reset(int) { vrc3_init(); }
