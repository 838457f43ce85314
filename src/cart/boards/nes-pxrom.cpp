// The MMC2 boards by name.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc2.hpp"

static constexpr mapper_t pxrom = {-1, mmc2_reset, mmc2_tile, nullptr, mmc2_state};

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_nes_pnrom = {pxrom, "NES-PNROM", 128, 128, 0, 0, 0, 0};
const unif_board_t mapper_nes_peeorom = {pxrom, "NES-PEEOROM", 128, 128, 0, 0, 0, 0};
