#include "cart/chips/flash.hpp"

#include <cstring>

#include "cart/rom.hpp"
#include "machine/nes.hpp"

// Position in a command: 0 idle, 1 after $AA, 2 after $55, 3 awaiting the byte to program, 4 and 5 the second
// unlock of an erase, 6 awaiting the erase itself.
static int step;
static bool idmode;

void flash_init() {
    step = 0;
    idmode = false;
}

bool flash_idmode() { return idmode; }
u8 flash_idread(u32 offset) { return (offset & 1) ? 0xB7 : 0xBF; }

static void program(u32 offset, u8 value) {
    rom_t *r = nes->rom;
    if (!r || !r->prg || offset >= r->prgsize) return;
    r->prg[offset] &= value;  // programming only clears bits
}

static void erase(u32 offset, u32 size) {
    rom_t *r = nes->rom;
    if (!r || !r->prg) return;
    offset &= ~(size - 1);
    if (offset >= r->prgsize) return;
    if (offset + size > r->prgsize) size = r->prgsize - offset;
    std::memset(r->prg + offset, 0xFF, size);
}

// Only A14-A0 of the flash address take part in the command addresses.
void flash_write(u32 offset, u8 value) {
    const u32 a = offset & 0x7FFF;
    if (value == 0xF0 && step != 3) {
        flash_init();
        return;
    }
    switch (step) {
        case 0:
            if (a == 0x5555 && value == 0xAA) step = 1;
            return;
        case 1:
            step = (a == 0x2AAA && value == 0x55) ? 2 : 0;
            return;
        case 2:
            step = 0;
            if (a != 0x5555) return;
            if (value == 0xA0) step = 3;
            if (value == 0x80) step = 4;
            if (value == 0x90) idmode = true;
            return;
        case 3:
            step = 0;
            program(offset, value);
            return;
        case 4:
            step = (a == 0x5555 && value == 0xAA) ? 5 : 0;
            return;
        case 5:
            step = 0;
            if (a == 0x2AAA && value == 0x55) step = 6;
            return;
        case 6:
            step = 0;
            if (value == 0x30)
                erase(offset, 4096);
            else if (a == 0x5555 && value == 0x10)
                erase(0, nes->rom ? nes->rom->prgsize : 0);
            return;
    }
}
