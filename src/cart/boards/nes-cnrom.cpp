// CNROM boards by name: the CHR register is only as wide as the board's CHR limit.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static void sync() { mem_setchr8(0, static_cast<int>(nes->rom->board_chrmask >> 3) & latch_reg); }

static void reset(int) {
    latch_init(sync);
    mem_setprg32(8, 0);
}

static constexpr mapper_t cnrom = {-1, reset, nullptr, nullptr, latch_state};

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_nes_cnrom = {cnrom, "NES-CNROM", 32, 32, 0, 0, 0, 0};
const unif_board_t mapper_taito_cnrom = {cnrom, "TAITO-CNROM", 32, 32, 0, 0, 0, 0};
const unif_board_t mapper_konami_cnrom = {cnrom, "KONAMI-CNROM", 32, 32, 0, 0, 0, 0};
