// Konami VRC6: a 16 KB and an 8 KB PRG bank, eight 1 KB CHR banks, the shared VRC interrupt counter and the
// VRC6 sound registers. Variant 1 (VRC6b) swaps the two register-select address lines.
#pragma once
#include "types.hpp"

enum { VRC6_A = 0, VRC6_B = 1 };

void vrc6_init(int variant);  // handlers; VRC6b adds 8 KB battery RAM; power-on registers, then the mapping
void vrc6_write(u32 addr, u8 value);
// prg[0..1], chr[0..7], mirror, irq control, latch, prescaler (4), counter (4) - 21 bytes; then the mapping
void vrc6_state(int mode, u8 *data);
