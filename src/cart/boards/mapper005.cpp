// iNES 5: MMC5.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc5.hpp"

// Binds number 5 to the shared MMC5 chip handlers, nothing more.
const mapper_t mapper5 = {5, mmc5_reset, nullptr, mmc5_line, mmc5_state};
