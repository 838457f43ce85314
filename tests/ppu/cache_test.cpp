// Decoded tile cache: the layout the renderer reads (column per byte, row r in bits 2r/2r+1).
#include "ppu/cache.hpp"

#include <gtest/gtest.h>

#include <array>

using tile_t = std::array<u8, 16>;

// Starts from a zeroed tile and hands it to one of the two converters, so both orientations can be
// compared as whole 16-byte arrays.
static tile_t decode(const tile_t &pattern, bool mirrored) {
    tile_t out{};
    if (mirrored)
        convert_tile_hflip(pattern.data(), out.data());
    else
        convert_tile(pattern.data(), out.data());
    return out;
}

// Straight from the planar definition, pixel by pixel.
static int pixel(const tile_t &pattern, int x, int y) {
    // Bit 7 is the leftmost pixel; bytes 0-7 give the low colour bit and bytes 8-15 the high one.
    // With pattern[13] = 0x02, x 6, y 5 yields 2.
    return ((pattern[y] >> (7 - x)) & 1) | (((pattern[8 + y] >> (7 - x)) & 1) << 1);
}

TEST(TileCache, ListedDecodings) {
    struct row_t {
        const char *name;
        // In the last row below, byte 13 is plane 1 of row 5. Rows 4-7 go to bytes 8-15, so column
        // 6 lands in byte 14 as 2 << 2 = 0x08; mirrored, it is column 1, byte 9.
        tile_t pattern;
        tile_t plain, mirrored;
    } rows[] = {
        {"column 0 colour 1",
         {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0, 0, 0, 0, 0, 0, 0, 0},
         {0x55, 0, 0, 0, 0, 0, 0, 0, 0x55, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0x55, 0, 0, 0, 0, 0, 0, 0, 0x55}},
        {"all colour 3",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"plane 1 only, row 5, column 6",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(decode(r.pattern, false), r.plain);
        EXPECT_EQ(decode(r.pattern, true), r.mirrored);
    }
}

TEST(TileCache, EveryPixelMatchesThePlanes) {
    tile_t pattern;
    // The odd multiplier keeps all 16 bytes distinct after the cast wraps them, so a swapped row
    // or plane shows up.
    for (int i = 0; i < 16; i++) pattern[i] = static_cast<u8>(i * 37 + 11);
    tile_t plain = decode(pattern, false), mirrored = decode(pattern, true);
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            int group = y / 4, shift = 2 * (y % 4);
            EXPECT_EQ((plain[group * 8 + x] >> shift) & 3, pixel(pattern, x, y)) << x << "," << y;
            EXPECT_EQ((mirrored[group * 8 + x] >> shift) & 3, pixel(pattern, 7 - x, y)) << x << "," << y;
        }
    }
}

TEST(TileCache, ConvertTilesRunsOverCountAndStopsThere) {
    // Three tiles: zeros, then 0xFF, then one past the count whose 0xAA fill must survive.
    std::array<u8, 48> source{}, dest;
    dest.fill(0xAA);
    for (int i = 0; i < 16; i++) source[16 + i] = 0xFF;
    convert_tiles(source.data(), dest.data(), 0, 0);
    for (u8 b : dest) EXPECT_EQ(b, 0xAA);
    convert_tiles(source.data(), dest.data(), 2, 1);
    // Zeros over the 0xAA fill prove that a blank tile is written too, not skipped.
    for (int i = 0; i < 16; i++) EXPECT_EQ(dest[i], 0);
    for (int i = 16; i < 32; i++) EXPECT_EQ(dest[i], 0xFF);
    for (int i = 32; i < 48; i++) EXPECT_EQ(dest[i], 0xAA);
    // A negative count must behave like zero.
    convert_tiles(source.data(), dest.data(), -3, 0);
    EXPECT_EQ(dest[40], 0xAA);
}

TEST(TileCache, ExpandSpreadsBitsOnePerByte) {
    EXPECT_EQ(expand(0x80), 0x01ull);
    EXPECT_EQ(expand(0x01), 0x01ull << 56);
    EXPECT_EQ(expand_hflip(0x01), 0x01ull);
    EXPECT_EQ(expand_hflip(0x80), 0x01ull << 56);
    EXPECT_EQ(expand(0xFF), 0x0101010101010101ull);
    // Bits 7, 5, 2 and 0 become bytes 0, 2, 5 and 7, counted from the least significant.
    EXPECT_EQ(expand(0xA5), 0x0100010000010001ull);
}
