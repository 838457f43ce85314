// iNES 210: Namco 175 and 340, served by the Namco 106 module.
#include "cart/boards/boards.hpp"
#include "cart/chips/namco_106.hpp"

const mapper_t mapper210 = {210, namco_106_reset, nullptr, namco_106_line, namco_106_state};
