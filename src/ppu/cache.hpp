// Decoded tile cache: each 16-byte pattern tile pre-shifted for the renderer, plain and mirrored.
#pragma once
#include "types.hpp"

void convert_tile(const u8 *source, u8 *destination);
void convert_tile_hflip(const u8 *source, u8 *destination);
void convert_tiles(const u8 *source, u8 *destination, int count, int mirrored);
u64 expand(u8 byte);
u64 expand_hflip(u8 byte);
