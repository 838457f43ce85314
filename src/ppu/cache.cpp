// Decoded tile cache: byte k of each 8-byte group is pixel column k; bits 2r/2r+1 are row r's two planes.
#include "ppu/cache.hpp"

u64 expand(u8 byte) {
    u64 r = 0;
    for (int k = 0; k < 8; k++) r |= static_cast<u64>((byte >> (7 - k)) & 1) << (k * 8);
    return r;
}

u64 expand_hflip(u8 byte) {
    u64 r = 0;
    for (int k = 0; k < 8; k++) r |= static_cast<u64>((byte >> k) & 1) << (k * 8);
    return r;
}

// Stored byte by byte (little-endian), so the layout is the same on any host and no aligned store is needed.
static void convert(const u8 *source, u8 *destination, u64 (*spread)(u8)) {
    for (int g = 0; g < 2; g++) {
        u64 v = 0;
        for (int r = 0; r < 4; r++) {
            v |= spread(source[g * 4 + r]) << (2 * r);
            v |= spread(source[8 + g * 4 + r]) << (2 * r + 1);
        }
        for (int k = 0; k < 8; k++) destination[g * 8 + k] = static_cast<u8>(v >> (k * 8));
    }
}

void convert_tile(const u8 *source, u8 *destination) { convert(source, destination, expand); }

void convert_tile_hflip(const u8 *source, u8 *destination) { convert(source, destination, expand_hflip); }

void convert_tiles(const u8 *source, u8 *destination, int count, int mirrored) {
    for (int i = 0; i < count; i++) {
        if (mirrored)
            convert_tile_hflip(source + i * 16, destination + i * 16);
        else
            convert_tile(source + i * 16, destination + i * 16);
    }
}

// Row r of a tile is bits 2(r & 3) and 2(r & 3) + 1 of the eight bytes of group r >> 2; the other rows'
// bits stay.
void convert_row(const u8 *source, u8 *destination, int row, int mirrored) {
    const u8 lo = source[row & 7], hi = source[8 + (row & 7)];
    const int shift = 2 * (row & 3);
    const u8 keep = static_cast<u8>(~(3 << shift));
    u8 *const group = destination + ((row >> 2) & 1) * 8;
    for (int k = 0; k < 8; k++) {
        const int bit = mirrored ? k : 7 - k;
        const int pixel = ((lo >> bit) & 1) | (((hi >> bit) & 1) << 1);
        group[k] = static_cast<u8>((group[k] & keep) | (pixel << shift));
    }
}
