// Whole-line renderer working from the decoded tile cache.
#pragma once
#include "types.hpp"

extern u8 screenline[4608];  // visible 256 pixels at offset 8

void ppu_getsprites();
void ppu_drawline(u8 *line);
