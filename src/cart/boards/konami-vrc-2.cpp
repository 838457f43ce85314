// The VRC2 boards by name.
#include "cart/boards/boards.hpp"
#include "cart/chips/vrc2.hpp"
#include "machine/memory.hpp"

static void reset_a(int) { vrc2_init(VRC2_WIRING_A); }

// Battery RAM only where the board record gives some.
static void reset_b(int) {
    vrc2_init(VRC2_WIRING_B);
    mem_setsram8(6, 0);
}

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_konami_vrc_2 = {
    {-1, reset_b, nullptr, nullptr, vrc2_state}, "KONAMI-VRC-2", 256, 256, 8, 0, 0, 0};
const unif_board_t mapper_konami_vrc_2a = {
    {-1, reset_a, nullptr, nullptr, vrc2_state}, "KONAMI-VRC-2A", 256, 256, 0, 0, 0, 0};
const unif_board_t mapper_konami_vrc_2b = {
    {-1, reset_b, nullptr, nullptr, vrc2_state}, "KONAMI-VRC-2B", 256, 256, 8, 0, 0, 0};
