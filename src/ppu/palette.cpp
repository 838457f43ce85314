// Placeholder until the palette generator lands.
#include "ppu/palette.hpp"

void palette_generate(int, int) {}
void palette_setactive(int) {}
