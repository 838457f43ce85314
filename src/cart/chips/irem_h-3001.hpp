// Irem H-3001: three 8 KB PRG banks, eight 1 KB CHR banks, mirroring and a scanline-based IRQ counter.
#pragma once
#include "types.hpp"

void irem_h3001_init();  // handler on $8000-$FFFF, power-on registers, then the mapping
void irem_h3001_write(u32 addr, u8 value);
void irem_h3001_line(int line, int cycles);
void irem_h3001_state(int mode, u8 *data);  // prg[0..2], chr[0..7], mirror, irqcounter, irqenabled - 14 bytes
void irem_h3001_reset(int hard);            // reset hook: irem_h3001_init
