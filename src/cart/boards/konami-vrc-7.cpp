// The VRC7 boards by name.
#include "cart/boards/boards.hpp"
#include "cart/chips/vrc7.hpp"
#include "cart/chips/vrc_irq.hpp"

static void reset_a(int) { vrc7_init(VRC7_A); }
static void reset_b(int) { vrc7_init(VRC7_B); }

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_konami_vrc_7 = {
    {-1, reset_b, nullptr, vrcirq_line, vrc7_state}, "KONAMI-VRC-7", 512, 256, 8, 0, 8, 0};
const unif_board_t mapper_konami_vrc_7a = {
    {-1, reset_a, nullptr, vrcirq_line, vrc7_state}, "KONAMI-VRC-7A", 512, 256, 8, 0, 0, 0};
const unif_board_t mapper_konami_vrc_7b = {
    {-1, reset_b, nullptr, vrcirq_line, vrc7_state}, "KONAMI-VRC-7B", 512, 256, 8, 0, 8, 0};
