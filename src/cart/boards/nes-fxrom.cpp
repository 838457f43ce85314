// The MMC4 boards by name.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc2.hpp"

static constexpr mapper_t fxrom = {-1, mmc4_reset, mmc4_tile, nullptr, mmc4_state};

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_nes_fjrom = {fxrom, "NES-FJROM", 128, 64, 8, 0, 0, 0};
const unif_board_t mapper_nes_fkrom = {fxrom, "NES-FKROM", 256, 128, 8, 0, 0, 0};
