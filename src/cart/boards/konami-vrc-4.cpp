// The VRC4 boards by name, one wiring each.
#include "cart/boards/boards.hpp"
#include "cart/chips/vrc4.hpp"
#include "cart/chips/vrc_irq.hpp"

static void reset_a(int) { vrc4_init(VRC4_WIRING_A); }
static void reset_b(int) { vrc4_init(VRC4_WIRING_B); }
static void reset_c(int) { vrc4_init(VRC4_WIRING_C); }
static void reset_d(int) { vrc4_init(VRC4_WIRING_D); }
static void reset_e(int) { vrc4_init(VRC4_WIRING_E); }

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
#define VRC4_BOARD(reset, name) \
    { {-1, reset, nullptr, vrcirq_line, vrc4_state}, name, 256, 512, 8, 0, 0, 0 }
const unif_board_t mapper_konami_vrc_4 = VRC4_BOARD(reset_b, "KONAMI-VRC-4");
const unif_board_t mapper_konami_vrc_4a = VRC4_BOARD(reset_a, "KONAMI-VRC-4A");
const unif_board_t mapper_konami_vrc_4b = VRC4_BOARD(reset_b, "KONAMI-VRC-4B");
const unif_board_t mapper_konami_vrc_4c = VRC4_BOARD(reset_c, "KONAMI-VRC-4C");
const unif_board_t mapper_konami_vrc_4d = VRC4_BOARD(reset_d, "KONAMI-VRC-4D");
const unif_board_t mapper_konami_vrc_4e = VRC4_BOARD(reset_e, "KONAMI-VRC-4E");
