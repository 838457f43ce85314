// The Sachen TCA01 board by name.
#include "cart/boards/boards.hpp"
#include "cart/chips/sachen_tca01.hpp"

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_unl_sa_nrom = {
    {-1, sachen_tca01_init, nullptr, nullptr, nullptr}, "UNL-SA-NROM", 32, 8, 0, 0, 0, 0};
