// iNES 34: BxROM-style 32 KB PRG banks; images with CHR ROM get the same number as a 4 KB bank in both halves.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static void sync() {
    mem_setprg32(8, latch_reg);
    if (nes->rom->chrsize) {
        mem_setchr4(0, latch_reg);
        mem_setchr4(4, latch_reg);
    } else {
        mem_setvram8(0, 0);
    }
}

static void reset(int) { latch_init(sync); }

const mapper_t mapper34 = {34, reset, nullptr, nullptr, latch_state};
