// Konami VRC1: three 8 KB PRG banks, two 4 KB CHR banks with a fifth bit in the mirroring register.
#pragma once
#include "types.hpp"

void vrc1_init();  // handler on $8000-$FFFF, registers 0, then the mapping
void vrc1_write(u32 addr, u8 value);
void vrc1_state(int mode, u8 *data);  // prg[0..2], chr[0..1], mirror - 6 bytes; then the mapping
void vrc1_reset(int hard);            // reset hook: vrc1_init
