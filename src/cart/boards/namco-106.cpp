// The Namco 106 board by name.
#include "cart/boards/boards.hpp"
#include "cart/chips/namco_106.hpp"

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_namco_106 = {
    {-1, namco_106_reset, nullptr, namco_106_line, namco_106_state}, "NAMCO-106", 256, 256, 8, 0, 8, 0};
