// iNES 218: one PRG chip and no CHR memory; the console's 2 KB nametable RAM serves as pattern memory too.
// Header byte 6 bits 3 and 0 tell which PPU address line selects its 1 KB half: A10, A11, A12 or A13.
#include "cart/boards/boards.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

// The two 1 KB halves live in CHR RAM, so patterns and nametables read the same bytes through one map.
static void reset(int) {
    static const int lines[4] = {11, 10, 12, 13};  // by (bit 3, bit 0): A11, A10, A12, A13
    const int f = nes->rom->ines_flags6;
    const int line = lines[((f >> 2) & 2) | (f & 1)];
    mem_setprg16(8, 0);
    mem_setprg16(12, 1);
    if (nes->rom->vramsize < 8192) nes_setvramsize(1);
    for (int page = 0; page < 16; page++) mem_setvram1(page, ((page << 10) >> line) & 1);
}

const mapper_t mapper218 = {218, reset, nullptr, nullptr, nullptr};
