// iNES 2, UxROM: 16 KB switchable at $8000, the last 16 KB fixed at $C000, CHR RAM.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"

static void sync() {
    mem_setprg16(8, latch_reg);
    mem_setprg16(12, 255);
    mem_setvram8(0, 0);
}

static void reset(int) { latch_init(sync); }

const mapper_t mapper2 = {2, reset, nullptr, nullptr, latch_state};
