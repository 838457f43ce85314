// iNES 3, CNROM: fixed 32 KB of PRG, 8 KB CHR ROM banks.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"

static void sync() { mem_setchr8(0, latch_reg & 7); }

static void reset(int) {
    latch_init(sync);
    mem_setprg32(8, 0);
}

const mapper_t mapper3 = {3, reset, nullptr, nullptr, latch_state};
