// Placeholder until the board tables land.
#include "cart/mapper_ines.hpp"

static void reset_none(int) {}
static const mapper_t mapper0 = {0, reset_none, nullptr, nullptr, nullptr};

const mapper_t *mapper_init_ines(int number) { return number == 0 ? &mapper0 : nullptr; }
