// Board registers in $4020-$5FFF: page 4 is shared with the machine's I/O, so the board's handlers are chained
// behind the machine's and see only the addresses from $4020 up.
#pragma once
#include "types.hpp"

// Installs write and read (either may be none) on $4020-$5FFF; call from the board's reset, after the machine's
// handlers are in place.
void extreg_install(writefunc_t write, readfunc_t read);
