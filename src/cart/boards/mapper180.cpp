// iNES 180: UxROM turned over, the first 16 KB fixed and the switchable bank at $C000.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"

static void sync() {
    mem_setprg16(8, 0);
    mem_setprg16(12, latch_reg);
    mem_setvram8(0, 0);
}

static void reset(int) { latch_init(sync); }

const mapper_t mapper180 = {180, reset, nullptr, nullptr, latch_state};
