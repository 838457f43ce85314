// Sunsoft FME-7 (and the 5B, which adds sound): a command register selecting one of sixteen registers,
// four 8 KB PRG banks (the first at $6000, ROM or RAM), eight 1 KB CHR banks and a 16-bit IRQ counter.
#pragma once
#include "types.hpp"

void fme7_init();  // 8 KB battery RAM, handlers on $8000-$FFFF, power-on registers, then the mapping
void fme7_write(u32 addr, u8 value);
// Counts the IRQ counter down by CPU cycles; the machine's scheduler drives it, so no line hook.
void fme7_advance(int cpucycles);
// command, prg[0..3], chr[0..7], mirror, irqenabled, irqcounter (4 bytes) - 19 bytes; then the mapping
void fme7_state(int mode, u8 *data);
void fme7_reset(int hard);  // reset hook: fme7_init
