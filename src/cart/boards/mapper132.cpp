// iNES 132: TXC 22211.
#include "cart/boards/boards.hpp"
#include "cart/chips/txc_22211.hpp"

static void reset(int) { txc_22211_reset(0); }

const mapper_t mapper132 = {132, reset, nullptr, nullptr, txc_22211_state};
