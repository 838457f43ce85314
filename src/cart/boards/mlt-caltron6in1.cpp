// The Caltron 6-in-1 board by name.
#include "cart/boards/boards.hpp"
#include "cart/chips/caltron.hpp"

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_mlt_caltron6in1 = {
    {-1, caltron_init, nullptr, nullptr, caltron_state}, "MLT-Caltron6in1", 256, 128, 0, 0, 0, 0};
