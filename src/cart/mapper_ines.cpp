// The iNES table: every board selectable by mapper number, in number order.
#include "cart/mapper_ines.hpp"

#include <iterator>

#include "cart/boards/boards.hpp"
#include "cart/rom.hpp"
#include "nsf/nsfplayer.hpp"

static const mapper_t *const ines_boards[] = {
    &mapper0, &mapper1,  &mapper2,  &mapper3,  &mapper4,  &mapper5,   &mapper7,
    &mapper9, &mapper10, &mapper13, &mapper34, &mapper66, &mapper105,
};

const mapper_t *mapper_init_ines(int number) {
    if (number == NSF_MAPPER) return &mapperNSF_MAPPER;
    for (const mapper_t *m : ines_boards)
        if (m->number == number) return m;
    return nullptr;
}

std::span<const mapper_t *const> mapper_ines_table() { return {ines_boards, std::size(ines_boards)}; }
