// The Sachen 8259 boards by name, one variant each.
#include "cart/boards/boards.hpp"
#include "cart/chips/sachen_8259.hpp"

static void reset_a(int) { sachen_8259_init(0); }
static void reset_b(int) { sachen_8259_init(1); }
static void reset_c(int) { sachen_8259_init(2); }
static void reset_d(int) { sachen_8259_init(3); }

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
#define SACHEN_8259(reset, name) \
    { {-1, reset, nullptr, nullptr, sachen_8259_state}, name, 256, 512, 0, 0, 0, 0 }
const unif_board_t mapper_unl_sachen_8259a = SACHEN_8259(reset_a, "UNL-Sachen-8259A");
const unif_board_t mapper_unl_sachen_8259b = SACHEN_8259(reset_b, "UNL-Sachen-8259B");
const unif_board_t mapper_unl_sachen_8259c = SACHEN_8259(reset_c, "UNL-Sachen-8259C");
const unif_board_t mapper_unl_sachen_8259d = SACHEN_8259(reset_d, "UNL-Sachen-8259D");
