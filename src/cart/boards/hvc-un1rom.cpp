// HVC-UN1ROM: UxROM with the bank number wired to data bits 2-4; the fixed bank is bank 3.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static void sync() {
    mem_setprg16(8, (latch_reg >> 2) & static_cast<int>(nes->rom->board_prgmask >> 4));
    mem_setprg16(12, 3);
    mem_setvram8(0, 0);
}

static void reset(int) { latch_init(sync); }

const unif_board_t mapper_hvc_un1rom = {{-1, reset, nullptr, nullptr, latch_state}, "HVC-UN1ROM", 128, 0, 0, 0, 8, 0};
