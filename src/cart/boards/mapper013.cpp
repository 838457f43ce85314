// iNES 13, CPROM: fixed PRG; CHR RAM with the upper 4 KB switchable among four banks.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static void sync() {
    mem_setprg32(8, 0);
    mem_setvram4(0, 0);
    mem_setvram4(4, latch_reg & 3);
}

// The board carries 16 KB of CHR RAM; with the loader's 8 KB, banks 2 and 3 would alias 0 and 1.
static void reset(int) {
    nes_setvramsize(2);
    latch_init(sync);
}

const mapper_t mapper13 = {13, reset, nullptr, nullptr, latch_state};
