// iNES 64, Tengen's RAMBO-1 boards.
#include "cart/boards/boards.hpp"
#include "cart/chips/rambo1.hpp"

const mapper_t mapper64 = {64, rambo1_reset, nullptr, rambo1_line, rambo1_state};
