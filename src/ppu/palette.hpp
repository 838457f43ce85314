// NTSC palette generator and the eight emphasis palette sets.
#pragma once
#include "types.hpp"

// Set s is the emphasis value (control1 >> 5) & 7; colour number luma*16 + hue within a set.
extern u16 palettes16[8][64];
// The same colours as 8-bit channels, for the palette dialog and the table viewers.
extern u8 palettes[8][64][3];
extern const u8 (*palette)[3];        // active set of palettes
extern const u16 *activepalette16;     // active set of palettes16 (palette16 is the display table's name)

void palette_generate(int hue, int saturation);
// Fills palettes16 from "nes_ntsc.pal" when it matches hue and saturation, else computes and caches it.
void GenerateNTSC(int hue, int saturation);
void palette_setactive(int emphasis);  // rebuilds display colours 0-31 from palette RAM
