// iNES 143: Sachen TCA01.
#include "cart/boards/boards.hpp"
#include "cart/chips/sachen_tca01.hpp"

const mapper_t mapper143 = {143, sachen_tca01_init, nullptr, nullptr, nullptr};
