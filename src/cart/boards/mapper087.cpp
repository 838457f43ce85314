// iNES 87: CHR bank in the two low bits, swapped, written at $6000-$7FFF (and $8000 up).
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"

static void sync() {
    static const u8 order[4] = {0, 2, 1, 3};
    mem_setchr8(0, order[latch_reg & 3]);
}

static void reset(int) {
    mem_setprg16(8, 0);
    mem_setprg16(12, 255);
    latch_init_pages(6, 15, sync);
}

const mapper_t mapper87 = {87, reset, nullptr, nullptr, latch_state};
