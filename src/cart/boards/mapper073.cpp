// iNES 73: VRC3.
#include "cart/boards/boards.hpp"
#include "cart/chips/vrc3.hpp"

// Binds number 73 to the VRC3 code, line handler included.
const mapper_t mapper73 = {73, vrc3_reset, nullptr, vrc3_line, vrc3_state};
