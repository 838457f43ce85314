// iNES 58: multicart decoding everything from the address of the write.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

// Rebuilds the mapping from latch_addr alone, as the callback given to latch_init; the written
// value plays no part.
static void sync() {
    const int a = latch_addr;
    // $8053 puts 16 KB bank 3 in both halves; $8013, with bit 6 clear, maps 32 KB bank 1.
    if (a & 0x40) {
        mem_setprg16(8, a & 7);
        mem_setprg16(12, a & 7);
    } else {
        mem_setprg32(8, (a >> 1) & 3);
    }
    if (nes->rom->chrsize)
        mem_setchr8(0, (a >> 3) & 7);
    else
        mem_setvram8(0, 0);
    // Bit 7 is inverted into a raw mirroring code: set gives 0, clear gives 1.
    ppu_setmirroring((~a >> 7) & 1);
}

static void reset(int) {
    nes_setvramsize(1);
    latch_init(sync);
}

const mapper_t mapper58 = {58, reset, nullptr, nullptr, latch_state};
