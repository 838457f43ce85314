// The J.Y. Company board by name.
#include "cart/boards/boards.hpp"
#include "cart/chips/mapper90.hpp"

static void reset(int) { mapper90_init(0); }

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_btl_tek2a = {
    {-1, reset, nullptr, mapper90_line, mapper90_state}, "BTL-TEK2A", 512, 512, 0, 0, 0, 0};
