// The VRC1 board by name.
#include "cart/boards/boards.hpp"
#include "cart/chips/vrc1.hpp"

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_konami_vrc_1 = {
    {-1, vrc1_reset, nullptr, nullptr, vrc1_state}, "KONAMI-VRC-1", 128, 128, 0, 0, 0, 0};
