// iNES 26: VRC6b, with battery RAM and the two register-select lines swapped.
#include "cart/boards/boards.hpp"
#include "cart/chips/vrc6.hpp"
#include "cart/chips/vrc_irq.hpp"
static void reset(int) { vrc6_init(VRC6_B); }

const mapper_t mapper26 = {26, reset, nullptr, vrcirq_line, vrc6_state};
