// iNES 172: TXC 22211, second revision.
#include "cart/boards/boards.hpp"
#include "cart/chips/txc_22211.hpp"

static void reset(int) { txc_22211_reset(1); }

const mapper_t mapper172 = {172, reset, nullptr, nullptr, txc_22211_state};
