// NTSC palette generator and the eight emphasis palette sets.
#pragma once
#include "types.hpp"

void palette_generate(int hue, int saturation);
void palette_setactive(int emphasis);  // rebuilds display colours 0-31 from palette RAM
