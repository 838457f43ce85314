// MMC5: four PRG modes over ROM and RAM, four CHR modes with separate sprite and background sets for 8x16
// sprites, 1 KB of extra RAM (nametable, extended attributes or plain RAM), a fill-mode nametable, the
// scanline IRQ with its in-frame flag, the vertical split, and an 8x8 multiplier.
#pragma once
#include "types.hpp"

void mmc5_init();  // 32 KB battery RAM, handlers on $5000-$5FFF, power-on registers, then the mapping
void mmc5_write(u32 addr, u8 value);
u8 mmc5_read(u32 addr);
void mmc5_line(int line, int cycles);
// A marker byte 1, then the registers (see mmc5.cpp for the order) - 50 bytes; a payload without the marker
// (older states) changes nothing. The extra RAM itself lives in the machine's third nametable, which every
// state carries already.
void mmc5_state(int mode, u8 *data);
void mmc5_reset(int hard);
