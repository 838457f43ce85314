// Konami VRC7: three 8 KB PRG banks, eight 1 KB CHR banks, the shared VRC interrupt counter and the FM
// sound registers. Each page's second register is at A3 (VRC7b) or A4 (VRC7a); both are decoded.
#pragma once
#include "types.hpp"

enum { VRC7_A = 0, VRC7_B = 1 };

void vrc7_init(int variant);  // handlers; VRC7b adds 8 KB battery RAM and 8 KB CHR RAM; then the mapping
void vrc7_write(u32 addr, u8 value);
// prg[0..1], chr[0..7], mirror, irq control, latch, prescaler (4), counter (4), prg[2] - 22 bytes
void vrc7_state(int mode, u8 *data);
