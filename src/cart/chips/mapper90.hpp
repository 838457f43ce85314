// The J.Y. Company chip: four PRG banks in eight arrangements (one with bit-reversed numbers), 16-bit CHR
// banks in four sizes, nametable control, an 8x8 multiplier and a prescaled IRQ counter.
#pragma once
#include "types.hpp"

void mapper90_init(int revision);  // 1: nametables from CHR ROM (iNES 209); handlers, registers 0, mapping
void mapper90_line(int line, int cycles);
// prg[0..3], chrlo[0..7], chrhi[0..7], nt[0..3], mirror, bankmode, mul[0], mul[1], onebyte, chrcontrol,
// irqenabled, irqmode, irqxor, irqlo, irqhi - 35 bytes; then the mapping
void mapper90_state(int mode, u8 *data);
