// iNES 69: Sunsoft FME-7 / 5B.
#include "cart/boards/boards.hpp"
#include "cart/chips/fme7.hpp"

const mapper_t mapper69 = {69, fme7_reset, nullptr, nullptr, fme7_state};
