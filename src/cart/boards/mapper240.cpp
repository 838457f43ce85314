// iNES 240: GxROM-like register in $4020-$5FFF.
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"

static void sync() {
    mem_setprg32(8, latch_reg >> 4);
    mem_setchr8(0, latch_reg & 0x0F);
}

static void reset(int) {
    latch_init(sync);
    for (int page = 8; page < 16; page++) mem_setwrite(page, nullptr);
    extreg_install(latch_write, nullptr);
}

const mapper_t mapper240 = {240, reset, nullptr, nullptr, latch_state};
