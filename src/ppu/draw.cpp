// Placeholder until the line renderer lands.
#include "ppu/draw.hpp"

u8 screenline[4608];

void ppu_getsprites() {}
void ppu_drawline(u8 *) {}
