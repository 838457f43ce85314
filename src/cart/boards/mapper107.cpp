// iNES 107: one value selects both the 32 KB PRG bank (upper seven bits) and the 8 KB CHR bank.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"

static void sync() {
    mem_setprg32(8, latch_reg >> 1);
    mem_setchr8(0, latch_reg);
}

static void reset(int) { latch_init(sync); }

const mapper_t mapper107 = {107, reset, nullptr, nullptr, latch_state};
