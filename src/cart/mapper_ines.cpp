// The iNES table: every board selectable by mapper number, in number order.
#include "cart/mapper_ines.hpp"

#include <iterator>

#include "cart/boards/boards.hpp"
#include "cart/rom.hpp"
#include "nsf/nsfplayer.hpp"

static const mapper_t *const ines_boards[] = {
    &mapper0,   &mapper1,   &mapper2,   &mapper3,   &mapper4,   &mapper5,   &mapper6,   &mapper7,   &mapper8,
    &mapper9,   &mapper10,  &mapper11,  &mapper13,  &mapper15,  &mapper18,  &mapper27,  &mapper28,  &mapper30,
    &mapper33,  &mapper34,  &mapper39,  &mapper44,  &mapper45,  &mapper46,  &mapper47,  &mapper48,  &mapper49,
    &mapper50,  &mapper51,  &mapper52,  &mapper57,  &mapper58,  &mapper60,  &mapper61,  &mapper62,  &mapper66,
    &mapper67,  &mapper68,  &mapper70,  &mapper71,  &mapper72,  &mapper79,  &mapper87,  &mapper92,  &mapper94,
    &mapper105, &mapper107, &mapper108, &mapper111, &mapper112, &mapper113, &mapper115, &mapper118, &mapper119,
    &mapper133, &mapper137, &mapper140, &mapper164, &mapper165, &mapper170, &mapper180, &mapper184, &mapper185,
    &mapper189, &mapper191, &mapper192, &mapper193, &mapper194, &mapper197, &mapper200, &mapper201, &mapper203,
    &mapper212, &mapper214, &mapper218, &mapper225, &mapper230, &mapper231, &mapper232, &mapper234, &mapper240,
    &mapper242, &mapper245, &mapper246, &mapper249, &mapper254,
};

const mapper_t *mapper_init_ines(int number) {
    if (number == NSF_MAPPER) return &mapperNSF_MAPPER;
    for (const mapper_t *m : ines_boards)
        if (m->number == number) return m;
    return nullptr;
}

std::span<const mapper_t *const> mapper_ines_table() { return {ines_boards, std::size(ines_boards)}; }
