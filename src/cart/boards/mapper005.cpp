// iNES 5: MMC5, PRG banking only.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc5.hpp"

const mapper_t mapper5 = {5, mmc5_reset, nullptr, nullptr, mmc5_state};
