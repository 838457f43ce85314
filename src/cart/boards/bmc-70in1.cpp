// The BMC 70-in-1 boards by name.
#include "cart/boards/boards.hpp"
#include "cart/chips/bmc_70in1.hpp"

static void reset0(int) { bmc_70in1_reset(0); }
static void reset1(int) { bmc_70in1_reset(1); }

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_bmc_70in1 = {{-1, reset0, nullptr, nullptr, bmc_70in1_state}, "BMC-70in1", 36, 8, 0, 2, 0, 0};
const unif_board_t mapper_bmc_70in1a = {
    {-1, reset0, nullptr, nullptr, bmc_70in1_state}, "BMC-70in1A", 36, 8, 0, 2, 0, 0};
const unif_board_t mapper_bmc_70in1b = {
    {-1, reset1, nullptr, nullptr, bmc_70in1_state}, "BMC-70in1B", 36, 8, 0, 2, 0, 0};
