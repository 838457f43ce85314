// The iNES table: every board selectable by mapper number, in number order.
#include "cart/mapper_ines.hpp"

#include <iterator>

#include "cart/boards/boards.hpp"

// One row per board, so that additions stay apart.
// clang-format off
static const mapper_t *const ines_boards[] = {
    &mapper0,
    &mapper1,
    &mapper2,
    &mapper3,
    &mapper4,
    &mapper5,
    &mapper7,
    &mapper9,
    &mapper10,
    &mapper13,
    &mapper19,
    &mapper21,
    &mapper22,
    &mapper23,
    &mapper24,
    &mapper25,
    &mapper26,
    &mapper34,
    &mapper40,
    &mapper41,
    &mapper42,
    &mapper65,
    &mapper66,
    &mapper69,
    &mapper73,
    &mapper75,
    &mapper85,
    &mapper90,
    &mapper105,
    &mapper132,
    &mapper143,
    &mapper172,
    &mapper173,
    &mapper209,
    &mapper210,
};
// clang-format on

const mapper_t *mapper_init_ines(int number) {
    for (const mapper_t *m : ines_boards)
        if (m->number == number) return m;
    return nullptr;
}

std::span<const mapper_t *const> mapper_ines_table() { return {ines_boards, std::size(ines_boards)}; }
