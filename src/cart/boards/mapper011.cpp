// iNES 11 and "COLORDREAMS-74*377": 32 KB PRG in the low nibble of the latch, 8 KB CHR in the high one.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"

static void sync() {
    mem_setprg32(8, latch_reg & 0x0F);
    mem_setchr8(0, latch_reg >> 4);
}

static void reset(int) { latch_init(sync); }

const mapper_t mapper11 = {11, reset, nullptr, nullptr, latch_state};
// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_colordreams_74_377 = {
    {-1, reset, nullptr, nullptr, latch_state}, "COLORDREAMS-74*377", 512, 128, 0, 0, 0, 0};
