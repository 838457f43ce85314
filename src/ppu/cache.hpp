// Decoded tile cache: each 16-byte pattern tile pre-shifted for the renderer, plain and mirrored.
#pragma once
#include "types.hpp"

void convert_tile(const u8 *source, u8 *destination);
void convert_tile_hflip(const u8 *source, u8 *destination);
// Re-decodes one row (0-7) of a tile in place, as a write of either of its two pattern bytes leaves it.
void convert_row(const u8 *source, u8 *destination, int row, int mirrored);
void convert_tiles(const u8 *source, u8 *destination, int count, int mirrored);
u64 expand(u8 byte);
u64 expand_hflip(u8 byte);
