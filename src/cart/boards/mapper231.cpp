// iNES 231: multicart with two 16 KB banks derived from the address, CHR RAM.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

static void sync() {
    const int a = latch_addr;
    mem_setprg16(8, a & 0x1E);
    mem_setprg16(12, ((a >> 5) & 1) | (a & 0x1E));
    mem_setvram8(0, 0);
    ppu_setmirroring((~a >> 7) & 1);
}

static void reset(int) { latch_init(sync); }

const mapper_t mapper231 = {231, reset, nullptr, nullptr, latch_state};
