// iNES 66, GxROM: 32 KB PRG bank from bits 4-5, 8 KB CHR bank from bits 0-1.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"

static void sync() {
    mem_setprg32(8, (latch_reg >> 4) & 3);
    mem_setchr8(0, latch_reg & 3);
}

static void reset(int) { latch_init(sync); }

const mapper_t mapper66 = {66, reset, nullptr, nullptr, latch_state};
