// iNES 24: VRC6a.
#include "cart/boards/boards.hpp"
#include "cart/chips/vrc6.hpp"
#include "cart/chips/vrc_irq.hpp"
// Picks the A wiring for the shared VRC6 code, with vrcirq_line as the line hook.
static void reset(int) { vrc6_init(VRC6_A); }

const mapper_t mapper24 = {24, reset, nullptr, vrcirq_line, vrc6_state};
