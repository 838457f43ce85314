// iNES 140: GxROM-like register at $6000-$7FFF (and $8000 up).
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"

static void sync() {
    mem_setprg32(8, (latch_reg >> 4) & 3);
    mem_setchr8(0, latch_reg & 0x0F);
}

static void reset(int) { latch_init_pages(6, 15, sync); }

const mapper_t mapper140 = {140, reset, nullptr, nullptr, latch_state};
