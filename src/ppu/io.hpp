// CPU-visible PPU registers ($2000-$3FFF) and PPU memory access.
#pragma once
#include "types.hpp"

u8 ppu_read(u32 address);
void ppu_write(u32 address, u8 value);
bool ppu_busbelow1000();  // the PPU bus was left below $1000, by the CPU or by rendering
void ppu_busrendered();   // a rendered line ends on a nametable fetch
u8 ppumem_read(u32 address);
// For debug views: PPU memory behind plain pages and the palette at $3F00 up; handler pages read as 0.
u8 ppumem_peek(u32 address);
void ppumem_write(u32 address, u8 value);
u8 pal_read(int index);
void pal_write(int index, u8 value);
