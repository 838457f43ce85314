// iNES 4: the plain MMC3 board.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc3.hpp"

const mapper_t mapper4 = {4, mmc3_reset, nullptr, mmc3_line, mmc3_state};
