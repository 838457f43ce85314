// Placeholder until the PPU registers land.
#include "ppu/io.hpp"

u8 ppu_read(u32) { return 0; }
void ppu_write(u32, u8) {}
u8 ppumem_read(u32) { return 0; }
void ppumem_write(u32, u8) {}
u8 pal_read(int) { return 0; }
void pal_write(int, u8) {}
