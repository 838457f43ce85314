// iNES 203: multicart, 16 KB PRG (both halves) in bits 2-7, 8 KB CHR in bits 0-1.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"

static void sync() {
    mem_setprg16(8, latch_reg >> 2);
    mem_setprg16(12, latch_reg >> 2);
    mem_setchr8(0, latch_reg & 3);
}

static void reset(int) { latch_init(sync); }

const mapper_t mapper203 = {203, reset, nullptr, nullptr, latch_state};
