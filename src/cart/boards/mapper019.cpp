// iNES 19: Namco 163 (and 106).
#include "cart/boards/boards.hpp"
#include "cart/chips/namco_106.hpp"

// Plugs the shared namco_106 reset, line and state handlers into number 19.
const mapper_t mapper19 = {19, namco_106_reset, nullptr, namco_106_line, namco_106_state};
