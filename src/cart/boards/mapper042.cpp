// iNES 42: the Bio Miracle conversion board.
#include "cart/boards/boards.hpp"
#include "cart/chips/biomiraclea.hpp"

const mapper_t mapper42 = {42, biomiraclea_init, nullptr, biomiraclea_line, biomiraclea_state};
