// iNES 9: the plain MMC2 board.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc2.hpp"

const mapper_t mapper9 = {9, mmc2_reset, mmc2_tile, nullptr, mmc2_state};
