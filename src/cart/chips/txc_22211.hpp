// TXC 22211: four registers at $4100-$4103 with a protection read at $4100, over the discrete latch.
// Revision 1 (iNES 172, 173) takes its CHR bank from the latch and register 2 together.
#pragma once
#include "types.hpp"

void txc_22211_reset(int revision);        // page-4 handlers chained, registers 0, the latch, then the mapping
void txc_22211_state(int mode, u8 *data);  // reg[0..3], then the latch's 3 bytes - 7 bytes; then the mapping
