// Board descriptors chosen by iNES mapper number.
#pragma once
#include "types.hpp"

struct mapper_t {
    i32 number;
    void (*reset)(int hard);
    void (*tile)(u8 tile, int table);    // optional
    void (*line)(int line, int cycles);  // optional
    void (*state)(int mode, u8 *data);   // optional; mode 1 save, 0 load, 2/3 board switches
};

#include <span>

const mapper_t *mapper_init_ines(int number);          // none when the number has no board
std::span<const mapper_t *const> mapper_ines_table();  // the whole table, in order
