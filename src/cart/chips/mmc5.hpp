// MMC5, PRG banking only: mode register $5100 and the banks at $5113-$5117.
#pragma once
#include "types.hpp"

void mmc5_init();
void mmc5_write(u32 addr, u8 value);
void mmc5_state(int mode, u8 *data);  // the chip keeps nothing in a state
void mmc5_reset(int hard);
