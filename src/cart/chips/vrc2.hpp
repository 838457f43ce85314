// Konami VRC2: two switchable 8 KB PRG banks and eight 1 KB CHR banks written by nibbles. The boards wire
// different CPU address lines to the chip's register select, so the module takes a wiring variant.
#pragma once
#include "types.hpp"

enum { VRC2_WIRING_A = 0, VRC2_WIRING_B = 1 };

void vrc2_init(int variant);  // handler on $8000-$FFFF, registers 0, then the mapping
void vrc2_write(u32 addr, u8 value);
void vrc2_state(int mode, u8 *data);  // prg[0..1], chr[0..7], mirror - 11 bytes; then the mapping

// Writes a nibble of a CHR bank pair: sub-register s 0/1 the low nibble of the even/odd bank, 2/3 the high.
inline void vrc_setchrnibble(u8 *pair, int s, u8 value) {
    u8 &bank = pair[s & 1];
    if (s & 2)
        bank = static_cast<u8>((bank & 0x0F) | ((value & 0x0F) << 4));
    else
        bank = static_cast<u8>((bank & 0xF0) | (value & 0x0F));
}
