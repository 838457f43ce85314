// iNES 39: 32 KB PRG banks from the latch, with CHR RAM and battery RAM.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static void sync() { mem_setprg32(8, latch_reg & 0x1F); }

static void reset(int) {
    nes_setvramsize(1);
    nes_setsramsize(2);
    mem_setvram8(0, 0);
    mem_setsram8(6, 0);
    latch_init(sync);
}

const mapper_t mapper39 = {39, reset, nullptr, nullptr, latch_state};
