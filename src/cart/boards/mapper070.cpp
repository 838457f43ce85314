// iNES 70: 16 KB PRG in bits 4-6, 8 KB CHR in the low nibble, one-screen mirroring by bit 7.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

static void sync() {
    mem_setprg16(8, (latch_reg >> 4) & 7);
    mem_setchr8(0, latch_reg & 0x0F);
    ppu_setmirroring((latch_reg & 0x80) ? MIRROR_SINGLE_UPPER : MIRROR_SINGLE_LOWER);
}

static void reset(int) {
    mem_setprg16(12, 7);
    latch_init(sync);
}

const mapper_t mapper70 = {70, reset, nullptr, nullptr, latch_state};
