// Tengen RAMBO-1: the MMC3's bank registers plus three more (a third switchable PRG bank and 1 KB CHR banks
// for the first pattern table), and an interrupt counter clocked by PPU A12 rises or every fourth CPU cycle.
#pragma once
#include "types.hpp"

void rambo1_init();  // handlers on $8000-$FFFF, all registers 0, the cycle counter on the scheduler, then the map
void rambo1_write(u32 addr, u8 value);
void rambo1_line(int line, int cycles);  // the A12 clock of the scanline mode
// control, prg[0..2], chr[0..7], mirror, reload, latch, source, enabled, counter, then the cycle prescaler -
// 19 bytes; then the map.
void rambo1_state(int mode, u8 *data);
void rambo1_reset(int hard);
