// Konami VRC3: one 16 KB PRG bank, CHR RAM, and a 16-bit interrupt counter.
#pragma once
#include "types.hpp"

void vrc3_init();  // handlers on $8000-$FFFF, registers 0, then the mapping
void vrc3_write(u32 addr, u8 value);
void vrc3_line(int line, int cycles);
void vrc3_advance(int ticks);         // adds ticks to the counter while enabled; interrupts past 0xFFFF
void vrc3_state(int mode, u8 *data);  // prg, irqenabled, irqcounter (4 bytes) - 6 bytes; then the mapping
void vrc3_reset(int hard);            // reset hook: vrc3_init
