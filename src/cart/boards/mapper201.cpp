// iNES 201: multicart, the low address byte selects 32 KB of PRG and 8 KB of CHR.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"

static void sync() {
    mem_setprg32(8, latch_addr & 0xFF);
    mem_setchr8(0, latch_addr & 0xFF);
}

static void reset(int) { latch_init(sync); }

const mapper_t mapper201 = {201, reset, nullptr, nullptr, latch_state};
