// iNES 21: VRC4 on wiring a or c (both decoded).
#include "cart/boards/boards.hpp"
#include "cart/chips/vrc4.hpp"
#include "cart/chips/vrc_irq.hpp"
static void reset(int) { vrc4_init(VRC4_WIRING_AC); }

const mapper_t mapper21 = {21, reset, nullptr, vrcirq_line, vrc4_state};
