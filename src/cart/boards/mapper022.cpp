// iNES 22: VRC2 on wiring a, whose CHR banks count in 2 KB steps.
#include "cart/boards/boards.hpp"
#include "cart/chips/vrc2.hpp"

static void reset(int) { vrc2_init(VRC2_WIRING_A); }

const mapper_t mapper22 = {22, reset, nullptr, nullptr, vrc2_state};
