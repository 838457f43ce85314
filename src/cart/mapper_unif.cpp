// Placeholder until the board tables land.
#include "cart/mapper_unif.hpp"

const unif_board_t *mapper_init_unif(const char *) { return nullptr; }
