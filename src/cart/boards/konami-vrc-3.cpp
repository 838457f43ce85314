// The VRC3 board by name; its interrupt counts like iNES 73's.
#include "cart/boards/boards.hpp"
#include "cart/chips/vrc3.hpp"

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_konami_vrc_3 = {
    {-1, vrc3_reset, nullptr, vrc3_line, vrc3_state}, "KONAMI-VRC-3", 128, 0, 8, 0, 8, 0};
