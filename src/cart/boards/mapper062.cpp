// iNES 62: multicart with PRG bits in both address bytes and CHR from the address and the value.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

static void sync() {
    const int a = latch_addr;
    const int k = ((a >> 8) & 0x3F) | (a & 0x40);
    if (a & 0x20) {
        mem_setprg16(8, k);
        mem_setprg16(12, k);
    } else {
        mem_setprg32(8, k >> 1);
    }
    if (nes->rom->chrsize)
        mem_setchr8(0, ((a << 2) & 0x7F) | (latch_reg & 3));
    else
        mem_setvram8(0, 0);
    ppu_setmirroring((~a >> 7) & 1);
}

static void reset(int) {
    nes_setvramsize(1);
    nes_setsramsize(2);
    mem_setsram8(6, 0);
    latch_init(sync);
}

const mapper_t mapper62 = {62, reset, nullptr, nullptr, latch_state};
