// Placeholder until the tile cache lands.
#include "ppu/cache.hpp"

void convert_tile(const u8 *, u8 *) {}
void convert_tile_hflip(const u8 *, u8 *) {}
void convert_tiles(const u8 *, u8 *, int, int) {}
u64 expand(u8) { return 0; }
u64 expand_hflip(u8) { return 0; }
