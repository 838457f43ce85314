// BxROM boards by name: 32 KB PRG banks and CHR RAM.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"

static void sync() {
    mem_setprg32(8, latch_reg);
    mem_setvram8(0, 0);
}

static void reset(int) { latch_init(sync); }

static constexpr mapper_t bxrom = {-1, reset, nullptr, nullptr, latch_state};

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_nes_bnrom = {bxrom, "NES-BNROM", 128, 0, 0, 0, 8, 0};
const unif_board_t mapper_irem_bnrom = {bxrom, "IREM-BNROM", 128, 0, 0, 0, 8, 0};
