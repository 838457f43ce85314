// iNES 108: the last 32 KB fixed, an 8 KB PRG bank at $6000 chosen by writes to $8FFF only.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"

static void sync() {
    mem_setprg8(6, latch_reg);
    mem_setprg32(8, 255);
    mem_setchr8(0, 0);
}

static void write(u32 addr, u8 value) {
    if ((addr & 0xFFFF) == 0x8FFF) latch_write(addr, value);
}

static void reset(int) {
    latch_init(sync);
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
}

const mapper_t mapper108 = {108, reset, nullptr, nullptr, latch_state};
