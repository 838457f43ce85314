// The TXC 22211 board by name.
#include "cart/boards/boards.hpp"
#include "cart/chips/txc_22211.hpp"

static void reset(int) { txc_22211_reset(0); }

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_unl_22211 = {
    {-1, reset, nullptr, nullptr, txc_22211_state}, "UNL-22211", 128, 32, 0, 0, 0, 0};
