// iNES 85: VRC7 with battery RAM and, without CHR ROM, CHR RAM.
#include "cart/boards/boards.hpp"
#include "cart/chips/vrc7.hpp"
#include "cart/chips/vrc_irq.hpp"
static void reset(int) { vrc7_init(VRC7_B); }

const mapper_t mapper85 = {85, reset, nullptr, vrcirq_line, vrc7_state};
