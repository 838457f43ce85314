// Caltron 6-in-1: an outer register written through the address of $6000-$67FF, and an inner CHR register.
#pragma once
#include "types.hpp"

void caltron_init(int hard);             // reset hook: handler on $6000-$FFFF, registers 0, then the mapping
void caltron_state(int mode, u8 *data);  // reg[0], reg[1] - 2 bytes; then the mapping
