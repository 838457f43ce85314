// iNES 112: eight bank registers behind an index at $8000, written at $A000.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

// The game first writes a register number at $8000, then its value at $A000, and the number stays
// selected until changed. Registers 0-1 hold PRG banks and 2-7 CHR banks; sync rebuilds the whole
// mapping from them after each accepted write.
static u8 reg[8], index, mirror;

static void sync() {
    mem_setsram8(6, 0);
    mem_setprg8(8, reg[0]);
    mem_setprg8(10, reg[1]);
    mem_setprg16(12, 255);
    // These two registers count in 1 KB units, so bit 0 is dropped: 6 and 7 both map 2 KB bank 3.
    mem_setchr2(0, reg[2] >> 1);
    mem_setchr2(2, reg[3] >> 1);
    for (int i = 0; i < 4; i++) mem_setchr1(4 + i, reg[4 + i]);
    ppu_setmirroring(mirror ? MIRROR_HORIZONTAL : MIRROR_VERTICAL);
}

static void write(u32 addr, u8 value) {
    // The mask keeps bits 15-13 and bit 0, so $9FFE acts as $8000, while odd addresses and $C000
    // are ignored.
    switch (addr & 0xE001) {
        case 0x8000:
            index = value & 7;
            break;
        case 0xA000:
            reg[index] = value;
            break;
        case 0xE000:
            mirror = value & 1;
            break;
        default:
            return;
    }
    sync();
}

static void reset(int) {
    // Chosen so that CHR starts as the first 8 KB in order: 0 and 2 halve to 2 KB banks 0 and 1,
    // then come 4-7.
    static const u8 start[8] = {0, 1, 0, 2, 4, 5, 6, 7};
    for (int i = 0; i < 8; i++) reg[i] = start[i];
    index = mirror = 0;
    nes_setsramsize(2);
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    sync();
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    for (u8 &r : reg) payload_u8(p, r);
    payload_u8(p, index);
    payload_u8(p, mirror);
    // write uses index to address reg unchecked, so a loaded value must stay within 0-7.
    index &= 7;
    sync();
}

const mapper_t mapper112 = {112, reset, nullptr, nullptr, state};
