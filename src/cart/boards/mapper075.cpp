// iNES 75: VRC1.
#include "cart/boards/boards.hpp"
#include "cart/chips/vrc1.hpp"

// Binds number 75 to the VRC1 code, which needs no line handler.
const mapper_t mapper75 = {75, vrc1_reset, nullptr, nullptr, vrc1_state};
