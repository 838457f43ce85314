// Placeholder until the PPU lands.
#include "ppu/ppu.hpp"

void ppu_reset() {}
void ppu_setmirroring(int) {}
void ppu_setmirroring2(int, int, int, int) {}
void ppu_setnt(int, int) {}
void ppu_setnt_chr(int, int) {}
