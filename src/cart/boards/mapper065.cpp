// iNES 65: Irem H-3001.
#include "cart/boards/boards.hpp"
#include "cart/chips/irem_h-3001.hpp"

// Leaves start-up, line handling and saved state to the irem_h3001 chip code.
const mapper_t mapper65 = {65, irem_h3001_reset, nullptr, irem_h3001_line, irem_h3001_state};
