// iNES 7, AxROM: 32 KB PRG banks, CHR RAM, one-screen mirroring chosen by bit 4.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

static void sync() {
    mem_setprg32(8, latch_reg & 0x0F);
    ppu_setmirroring((latch_reg & 0x10) ? MIRROR_SINGLE_UPPER : MIRROR_SINGLE_LOWER);
}

static void reset(int) {
    latch_init(sync);
    mem_setvram8(0, 0);
}

const mapper_t mapper7 = {7, reset, nullptr, nullptr, latch_state};
