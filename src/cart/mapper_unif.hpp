// Board descriptors chosen by board name (UNIF MAPR chunk or database).
#pragma once
#include <span>

#include "cart/mapper_ines.hpp"

struct unif_board_t {
    mapper_t mapper;  // number -1; the machine drives both kinds through this part
    const char *name;
    u16 prgmax, chrmax, srammax, wrammax, vrammax, ntrammax;  // KB
};

// Case-insensitive lookup; with none, enumerates the table one entry per call.
const unif_board_t *mapper_init_unif(const char *name);
std::span<const unif_board_t *const> mapper_unif_table();  // the whole table, in order
