// iNES 41: Caltron 6-in-1.
#include "cart/boards/boards.hpp"
#include "cart/chips/caltron.hpp"

// Only ties iNES number 41 to the caltron chip code, with no line handler.
const mapper_t mapper41 = {41, caltron_init, nullptr, nullptr, caltron_state};
