// iNES 200: multicart, one value for the 16 KB PRG bank (both halves), the 8 KB CHR bank and the mirroring.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

static void sync() {
    mem_setprg16(8, latch_reg & 7);
    mem_setprg16(12, latch_reg & 7);
    mem_setchr8(0, latch_reg & 7);
    ppu_setmirroring((latch_reg & 8) ? MIRROR_HORIZONTAL : MIRROR_VERTICAL);
}

static void reset(int) { latch_init(sync); }

const mapper_t mapper200 = {200, reset, nullptr, nullptr, latch_state};
