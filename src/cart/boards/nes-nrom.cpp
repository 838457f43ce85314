// NES-NROM-128 and -256 by name: the fixed mapping of their board, CHR ROM bank 0 or 8 KB of CHR RAM.
#include "cart/boards/boards.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

// Without CHR ROM the board has 8 KB of CHR RAM, like the other discrete boards.
static void chr() {
    if (nes->rom->chrsize)
        mem_setchr8(0, 0);
    else
        mem_setvram8(0, 0);
}

static void reset128(int) {
    mem_setprg16(8, 0);
    mem_setprg16(12, 0);
    chr();
}

static void reset256(int) {
    mem_setprg16(8, 0);
    mem_setprg16(12, 1);
    chr();
}

const unif_board_t mapper_nes_nrom_128 = {{-1, reset128, nullptr, nullptr, nullptr}, "NES-NROM-128", 16, 8, 0, 0, 8, 0};
const unif_board_t mapper_nes_nrom_256 = {{-1, reset256, nullptr, nullptr, nullptr}, "NES-NROM-256", 32, 8, 0, 0, 8, 0};
