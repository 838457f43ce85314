// iNES 184: two 4 KB CHR banks in one byte written at $6000 and up.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"

static void sync() {
    mem_setchr4(0, latch_reg & 7);
    mem_setchr4(4, (latch_reg >> 4) & 7);
}

static void reset(int) {
    mem_setprg16(8, 0);
    mem_setprg16(12, 255);
    latch_init_pages(6, 15, sync);
}

const mapper_t mapper184 = {184, reset, nullptr, nullptr, latch_state};
