// iNES 90: the J.Y. Company chip.
#include "cart/boards/boards.hpp"
#include "cart/chips/mapper90.hpp"

static void reset(int) { mapper90_init(0); }

const mapper_t mapper90 = {90, reset, nullptr, mapper90_line, mapper90_state};
