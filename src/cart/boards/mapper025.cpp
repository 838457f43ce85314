// iNES 25: VRC4 on wiring b or d (both decoded).
#include "cart/boards/boards.hpp"
#include "cart/chips/vrc4.hpp"
#include "cart/chips/vrc_irq.hpp"
static void reset(int) { vrc4_init(VRC4_WIRING_BD); }

const mapper_t mapper25 = {25, reset, nullptr, vrcirq_line, vrc4_state};
