// The VRC6 boards by name; every one counts its interrupt.
#include "cart/boards/boards.hpp"
#include "cart/chips/vrc6.hpp"
#include "cart/chips/vrc_irq.hpp"

static void reset_a(int) { vrc6_init(VRC6_A); }
static void reset_b(int) { vrc6_init(VRC6_B); }

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_konami_vrc_6 = {
    {-1, reset_b, nullptr, vrcirq_line, vrc6_state}, "KONAMI-VRC-6", 256, 256, 8, 0, 0, 0};
const unif_board_t mapper_konami_vrc_6a = {
    {-1, reset_a, nullptr, vrcirq_line, vrc6_state}, "KONAMI-VRC-6A", 256, 256, 0, 0, 0, 0};
const unif_board_t mapper_konami_vrc_6b = {
    {-1, reset_b, nullptr, vrcirq_line, vrc6_state}, "KONAMI-VRC-6B", 256, 256, 8, 0, 0, 0};
