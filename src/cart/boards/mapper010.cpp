// iNES 10: the plain MMC4 board.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc2.hpp"

const mapper_t mapper10 = {10, mmc4_reset, mmc4_tile, nullptr, mmc4_state};
