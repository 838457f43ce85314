// The NTSC palette generator and its cache file.
#include "ppu/palette.hpp"

#include <gtest/gtest.h>

#include <string>

#include "shell/vimbra.hpp"
#include "test_support.hpp"

namespace {
std::string cachefile() { return std::string(curdir) + "/nes_ntsc.pal"; }

u16 rgb(int r, int g, int b) { return static_cast<u16>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

TEST(Palette, DefaultColours) {
    std::remove(cachefile().c_str());
    palette_generate(-15, 45);
    struct {
        int set, colour;
        u16 want;
    } cases[] = {
        {0, 0x00, 0x632C},
        {0, 0x10, rgb(175, 175, 175)},
        {0, 0x20, rgb(255, 255, 255)},
        {0, 0x30, rgb(255, 255, 255)},
        {0, 0x3D, rgb(182, 182, 182)},
        {0, 0x0D, 0},
        {0, 0x0E, 0},
        {0, 0x0F, 0},
        {0, 0x1D, 0},
        {0, 0x1E, 0},
        {0, 0x2F, 0},
        {0, 0x3F, 0},
        {7, 0x30, rgb(168, 168, 168)},
        {7, 0x0F, 0},
    };
    for (const auto &c : cases) EXPECT_EQ(palettes16[c.set][c.colour], c.want) << c.set << " " << c.colour;
    // Hue 6 is the reds, hue 2 the blues, hue 10 the greens; the 8-bit table follows the packed one.
    const u8 *red = palettes[0][0x16], *blue = palettes[0][0x12], *green = palettes[0][0x1A];
    EXPECT_GT(red[0], red[2]);
    EXPECT_GT(blue[2], blue[0]);
    EXPECT_GT(green[1], green[0]);
    EXPECT_EQ(palettes[0][0x20][0], 255);
    EXPECT_EQ(palette, palettes[0]);
}

TEST(Palette, CacheFileIsWrittenReadAndReplaced) {
    std::remove(cachefile().c_str());
    palette_generate(-15, 45);
    std::string saved = read_file(cachefile());
    ASSERT_FALSE(saved.empty());

    // Other parameters: ignored and replaced.
    u16 first = palettes16[0][0x16];
    palette_generate(10, 45);
    EXPECT_NE(palettes16[0][0x16], first);
    std::string other = read_file(cachefile());
    EXPECT_NE(other, saved);

    // A matching file is used as it is: plant a marker colour and see it come back.
    palette_generate(-15, 45);
    u16 marker = 0x1234;
    u16 kept = palettes16[3][5];
    // Rewrite the cache by hand, plain (the gzip layer reads plain files too).
    std::string raw(1032, '\0');
    auto put32 = [&](int at, int v) {
        for (int i = 0; i < 4; i++) raw[at + i] = static_cast<char>(static_cast<u32>(v) >> (8 * i));
    };
    put32(0, -15);
    put32(4, 45);
    for (int i = 0; i < 512; i++) {
        u16 v = palettes16[i / 64][i % 64];
        if (i == 3 * 64 + 5) v = marker;
        raw[8 + 2 * i] = static_cast<char>(v & 0xFF);
        raw[9 + 2 * i] = static_cast<char>(v >> 8);
    }
    write_file(cachefile(), raw);
    palette_generate(-15, 45);
    EXPECT_EQ(palettes16[3][5], marker);

    // A file that ends after 256 entries is corrupt and is replaced by a full one.
    write_file(cachefile(), raw.substr(0, 8 + 512));
    palette_generate(-15, 45);
    EXPECT_EQ(palettes16[3][5], kept);
    palette_generate(-15, 45);
    EXPECT_EQ(palettes16[3][5], kept);
}

TEST(Palette, EmphasisSetsDifferOnlyWhereAttenuated) {
    palette_generate(-15, 45);
    for (int s = 1; s < 8; s++) {
        EXPECT_NE(palettes16[s][0x30], palettes16[0][0x30]) << s;
        EXPECT_EQ(palettes16[s][0x0F], 0) << s;
    }
}
}  // namespace
