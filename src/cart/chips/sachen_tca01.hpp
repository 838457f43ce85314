// Sachen TCA01: fixed 32 KB PRG and 8 KB CHR, and a protection read in $4020-$5FFF.
#pragma once
#include "types.hpp"

void sachen_tca01_init(int hard);  // reset hook: read handlers on pages 4 and 5 chained, fixed banks
