// iNES 94: UxROM with the bank number in bits 2-4.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"

static void sync() {
    mem_setprg16(8, (latch_reg >> 2) & 7);
    mem_setprg16(12, 255);
    mem_setvram8(0, 0);
}

static void reset(int) { latch_init(sync); }

const mapper_t mapper94 = {94, reset, nullptr, nullptr, latch_state};
