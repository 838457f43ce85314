// The iNES table: every board selectable by mapper number, in number order.
#include "cart/mapper_ines.hpp"

#include <iterator>

#include "cart/boards/boards.hpp"

static const mapper_t *const ines_boards[] = {
    &mapper0,   &mapper1,   &mapper2,   &mapper3,   &mapper4,   &mapper5,   &mapper7,   &mapper9,   &mapper10,
    &mapper11,  &mapper13,  &mapper34,  &mapper44,  &mapper45,  &mapper47,  &mapper49,  &mapper52,  &mapper58,
    &mapper61,  &mapper62,  &mapper66,  &mapper70,  &mapper72,  &mapper87,  &mapper92,  &mapper94,  &mapper105,
    &mapper107, &mapper108, &mapper115, &mapper118, &mapper119, &mapper140, &mapper165, &mapper180, &mapper184,
    &mapper185, &mapper189, &mapper191, &mapper192, &mapper194, &mapper197, &mapper200, &mapper201, &mapper203,
    &mapper225, &mapper231, &mapper240, &mapper245, &mapper249,
};

const mapper_t *mapper_init_ines(int number) {
    for (const mapper_t *m : ines_boards)
        if (m->number == number) return m;
    return nullptr;
}

std::span<const mapper_t *const> mapper_ines_table() { return {ines_boards, std::size(ines_boards)}; }
