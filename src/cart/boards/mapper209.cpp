// iNES 209: the J.Y. Company chip with nametables from CHR ROM.
#include "cart/boards/boards.hpp"
#include "cart/chips/mapper90.hpp"

static void reset(int) { mapper90_init(1); }

const mapper_t mapper209 = {209, reset, nullptr, mapper90_line, mapper90_state};
