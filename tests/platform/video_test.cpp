// Video output over the headless backend: conversion, layout, scaling, overlay, disk indicator and pacing.
#include "platform/video.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "cart/rom.hpp"
#include "gui/gui2_draw.hpp"
#include "machine/nes.hpp"
#include "platform/headless/headless.hpp"
#include "shell/config.hpp"
#include "shell/vimbra.hpp"

namespace {
struct Video : ::testing::Test {
    rom_t image{};

    void SetUp() override {
        config.windowed = 0;
        config.showinfo = 0;
        config.limitfps = 0;
        gui_active = 0;
        nes->rom = nullptr;
        fdsdrive = 0;
        video_init();
        for (int i = 0; i < 256; i++) video_setpalentry(i, static_cast<u16>(0x1000 + i));
    }
    void TearDown() override {
        nes->rom = nullptr;
        gui_active = 0;
        video_kill();
    }
    u16 work(int x, int y) const { return video_getscreen()[y * 320 + x]; }
    // What the overlay text looks like when drawn over an empty buffer.
    static std::vector<u16> textrow(int x, const char *text) {
        std::vector<u16> ref(320 * 240, 0);
        gui_draw_text32(ref.data(), 320, 4, x, 14, text);
        return ref;
    }
    void clearwork() { std::memset(video_getscreen(), 0, 320 * 240 * 2); }
    bool region_matches(const std::vector<u16> &ref, int x0, int x1) const {
        for (int y = 14; y < 21; y++)
            for (int x = x0; x < x1; x++)
                if (work(x, y) != ref[y * 320 + x]) return false;
        return true;
    }
};

TEST_F(Video, PaletteEntriesBelow128AreMirrored) {
    video_setpalentry(5, 0xABCD);
    EXPECT_EQ(video_getpalette(5), 0xABCD);
    EXPECT_EQ(video_getpalette(133), 0xABCD);
    video_setpalentry(200, 0x1111);
    EXPECT_EQ(video_getpalette(200), 0x1111);
    EXPECT_EQ(video_getpalette(72), 0x1000 + 72);
}

TEST_F(Video, EmulatedLinesAndMenuScreensLandInTheWorkBuffer) {
    clearwork();
    u8 line[256];
    for (int x = 0; x < 256; x++) line[x] = static_cast<u8>(x);
    for (int y : {7, 8, 100, 231, 232}) video_updateline(y, line);
    for (int x = 0; x < 256; x++) {
        EXPECT_EQ(work(32 + x, 8), 0x1000 + x);
        EXPECT_EQ(work(32 + x, 231), 0x1000 + x);
        EXPECT_EQ(work(32 + x, 7), 0);
        EXPECT_EQ(work(32 + x, 232), 0);
    }
    EXPECT_EQ(work(31, 8), 0);
    EXPECT_EQ(work(288, 8), 0);
    // The headless backend keeps every line, shown or not, as indices and colours.
    EXPECT_EQ(headless_frame_indices()[7 * 256 + 9], 9);
    EXPECT_EQ(headless_frame_colours()[232 * 256 + 10], 0x1000 + 10);

    std::vector<u8> menu(264 * 240);
    for (int r = 0; r < 240; r++) menu[r * 264 + 3] = static_cast<u8>(r);
    video_update(menu.data(), 264);
    EXPECT_EQ(work(35, 8), 0x1000);
    EXPECT_EQ(work(35, 239), 0x1000 + 231);
}

TEST_F(Video, ScaledModeUsesTruncatedFixedPointSteps) {
    u16 *w = video_getscreen();
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) w[y * 320 + x] = static_cast<u16>(y * 320 + x);
    video_endframe();
    const u16 *s = headless_surface();
    ASSERT_NE(s, w);
    for (int j = 0; j < 240; j++)
        for (int i = 0; i < 320; i++) {
            int sx = 32 + ((i * 52428) >> 16), sy = 8 + ((j * 61166) >> 16);
            ASSERT_EQ(s[j * 320 + i], static_cast<u16>(sy * 320 + sx)) << i << "," << j;
        }
}

TEST_F(Video, BitmapScaleHonoursPitchAndExtraAndOddWidths) {
    std::vector<u16> src(10 * 7);
    for (size_t i = 0; i < src.size(); i++) src[i] = static_cast<u16>(i);
    std::vector<u16> dst(13 * 3, 0xFFFF);
    bitmap_scale(1, 2, 6, 3, 11, 3, 10, 2, src.data(), dst.data());
    for (int j = 0; j < 3; j++) {
        for (int i = 0; i < 11; i++) EXPECT_EQ(dst[j * 13 + i], (2 + j) * 10 + 1 + ((i * ((6 << 16) / 11)) >> 16));
        EXPECT_EQ(dst[j * 13 + 11], 0xFFFF);
    }
}

TEST_F(Video, WindowedModeDrawsIntoTheSurfaceAndTogglesWithoutLeaking) {
    u16 *owned = video_getscreen();
    video_togglefullscreen();
    EXPECT_EQ(config.windowed, 1);
    EXPECT_EQ(video_getscreen(), headless_surface());
    video_togglefullscreen();
    EXPECT_NE(video_getscreen(), headless_surface());
    EXPECT_NE(video_getscreen(), nullptr);
    video_reinit();  // staying scaled keeps the buffer
    u16 *kept = video_getscreen();
    video_reinit();
    EXPECT_EQ(video_getscreen(), kept);
    (void)owned;
}

TEST_F(Video, PixelQueriesOutsideThePictureReadTheBackdrop) {
    video_getscreen()[100 * 320 + 32 + 10] = 0x4242;
    EXPECT_EQ(video_getpixel(10, 100), 0x4242);
    for (auto [x, y] : {std::pair{255, 255}, {0, 240}, {256, 0}, {-1, 5}, {5, -1}})
        EXPECT_EQ(video_getpixel(x, y), palette16[0]) << x << "," << y;
}

TEST_F(Video, TitleOverlayIsCutAfterThirtyThreeCharacters) {
    config.showinfo = 1;
    nes->rom = &image;
    struct {
        const char *name, *shown;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345.."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::strcpy(image.name, c.name);
        clearwork();
        video_endframe();
        EXPECT_TRUE(region_matches(textrow(42, c.shown), 0, 244));
    }
    // With the menu up there is no title.
    gui_active = 1;
    clearwork();
    video_endframe();
    EXPECT_TRUE(region_matches(std::vector<u16>(320 * 240, 0), 0, 244));
}

TEST_F(Video, FrameRateCountsEveryFrameOverOneSecond) {
    config.showinfo = 1;
    headless_ticks = 5000000;
    video_endframe();  // starts a new second
    for (int i = 0; i < 59; i++) video_endframe();
    headless_ticks += 1000;
    clearwork();
    video_endframe();  // the 60th frame of the second
    EXPECT_TRUE(region_matches(textrow(244, "60 fps"), 236, 320));
}

TEST_F(Video, DiskIndicatorOnlyForDiskImagesAndWriteWins) {
    image.mapper = 20;
    nes->rom = &image;
    config.windowed = 1;
    video_reinit();
    clearwork();
    fdsdrive = 3;
    video_endframe();
    EXPECT_EQ(fdsdrive, 0);
    EXPECT_EQ(work(24, 8), palette16[195]);
    EXPECT_EQ(work(30, 14), palette16[200]);
    EXPECT_EQ(work(24 + 23, 8 + 22), 0);  // the cut corner stays transparent
    EXPECT_EQ(work(24 + 20, 8 + 22), palette16[195]);
    fdsdrive = 1;
    video_endframe();
    EXPECT_EQ(work(30, 14), palette16[202]);
    // Nothing after a frame without activity, and nothing for cartridges.
    clearwork();
    video_endframe();
    EXPECT_EQ(work(30, 14), 0);
    image.mapper = 4;
    fdsdrive = 2;
    video_endframe();
    EXPECT_EQ(work(30, 14), 0);
    EXPECT_EQ(fdsdrive, 2);
}

TEST_F(Video, PacingHoldsSixtyFramesPerSecondWhenLimitedOrInTheMenu) {
    struct {
        int limitfps, menu;
        bool paced;
    } cases[] = {{1, 0, true}, {0, 1, true}, {0, 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.limitfps * 10 + c.menu);
        config.limitfps = c.limitfps;
        gui_active = c.menu;
        headless_ticks = 100000;
        video_pace();
        u32 released = headless_ticks;
        headless_spins = 0;
        for (int i = 0; i < 3; i++) video_pace();
        EXPECT_EQ(headless_ticks, c.paced ? released + 50 : released);  // three frames in 50 ms
        // Asleep but for the last millisecond of each frame.
        EXPECT_LE(headless_spins, 3u);
    }
}

// Presenting a frame leaves the time alone: pacing is a separate call.
TEST_F(Video, PresentingDoesNotPace) {
    config.limitfps = 1;
    gui_active = 0;
    headless_ticks = 5000;
    for (int i = 0; i < 3; i++) video_endframe();
    EXPECT_EQ(headless_ticks, 5000u);
}
}  // namespace

// A line equal to the one above it is copied from that row, but only under the same colours and within
// one frame.
TEST_F(Video, RepeatedLinesFollowPaletteAndFrame) {
    clearwork();
    u8 a[256], b[256];
    for (int x = 0; x < 256; x++) {
        a[x] = static_cast<u8>(x & 31);
        b[x] = static_cast<u8>(31 - (x & 31));
    }
    video_updateline(20, a);
    video_updateline(21, a);
    video_setpalentry(3, 0xBEEF);
    video_updateline(22, a);
    video_updateline(23, b);
    video_updateline(24, a);
    video_updateline(26, a);  // not the row after the last one
    for (int x = 0; x < 256; x++) {
        const u16 before = static_cast<u16>(0x1000 + (x & 31));
        const u16 after = (x & 31) == 3 ? 0xBEEF : before;
        EXPECT_EQ(work(32 + x, 21), before) << x;
        EXPECT_EQ(work(32 + x, 22), after) << x;
        EXPECT_EQ(work(32 + x, 23), (31 - (x & 31)) == 3 ? 0xBEEF : 0x1000 + 31 - (x & 31)) << x;
        EXPECT_EQ(work(32 + x, 24), after) << x;
        EXPECT_EQ(work(32 + x, 26), after) << x;
    }
    video_updateline(40, a);
    video_endframe();
    clearwork();
    video_updateline(41, a);  // the row above was cleared with the frame behind it
    for (int x = 0; x < 256; x++) EXPECT_EQ(work(32 + x, 41), (x & 31) == 3 ? 0xBEEF : 0x1000 + (x & 31)) << x;
}

// A line equal to the same line of the frame before keeps its row, unless the colours changed or the title,
// frame rate or disk indicator was drawn over it.
TEST_F(Video, RowsKeptFromTheFrameBeforeAreRedrawnWhenDrawnOver) {
    std::strcpy(image.name, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    image.mapper = 20;
    nes->rom = &image;
    u8 a[256];
    for (int x = 0; x < 256; x++) a[x] = static_cast<u8>(x & 31);
    auto picture_intact = [&](int y) {
        for (int x = 0; x < 256; x++) {
            const u16 want = video_getpalette(a[x]);
            if (work(32 + x, y) != want) return ::testing::AssertionFailure() << "row " << y << " column " << x;
        }
        return ::testing::AssertionSuccess();
    };
    struct {
        int showinfo, disk;
    } cases[] = {{1, 0}, {0, 3}, {0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.showinfo * 10 + c.disk);
        config.showinfo = c.showinfo;
        for (int y : {9, 15, 20, 30, 100}) video_updateline(y, a);
        fdsdrive = c.disk;
        video_endframe();
        if (c.disk == 0 && c.showinfo == 0) video_setpalentry(7, 0x7777);
        for (int y : {9, 15, 20, 30, 100}) video_updateline(y, a);
        for (int y : {9, 15, 20, 30, 100}) EXPECT_TRUE(picture_intact(y));
    }
}

// Only what changed is converted and scaled again: whole lines, single pixels at the edges of the spans the
// work is split in, a line becoming a copy of the one above, colours, the overlay coming and going. After
// every frame the work buffer must show the picture and the display must be the scaled work buffer.
TEST_F(Video, OnlyChangedPartsAreRedrawnAndTheResultIsTheWholePicture) {
    std::strcpy(image.name, "TITLE");
    nes->rom = &image;
    const u16 *const work_buffer = video_getscreen();
    u8 picture[240][256];
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 256; x++) picture[y][x] = static_cast<u8>((x / 3 + y) & 31);
    struct Change {
        int line, x, value;  // x -1: the whole line becomes a copy of the line above
    };
    struct Frame {
        int showinfo, colour;
        std::vector<Change> changes;
    } frames[] = {
        {0, -1, {}},
        {0, -1, {{100, 15, 7}}},
        {0, -1, {{100, 16, 12}, {101, 255, 3}, {102, 0, 4}, {8, 31, 1}, {231, 240, 2}}},
        {0, -1, {{100, 15, 9}, {100, 16, 9}}},  // back to what they were
        {0, 6, {{150, 128, 6}}},
        {0, -1, {{103, -1, 0}, {104, -1, 0}}},
        {0, -1, {{110, 4, 40}, {111, 255, 200}, {112, 64, 31}}},  // values past the emulated palette
        {1, -1, {}},
        {1, -1, {{15, 100, 5}}},
        {0, -1, {}},
        {0, -1, {}},
    };
    std::vector<u16> want(320 * 240);
    for (size_t f = 0; f < std::size(frames); f++) {
        SCOPED_TRACE(f);
        const Frame &frame = frames[f];
        config.showinfo = frame.showinfo;
        if (frame.colour >= 0) video_setpalentry(frame.colour, 0x5A5A);
        for (const Change &c : frame.changes) {
            if (c.x < 0)
                std::memcpy(picture[c.line], picture[c.line - 1], 256);
            else
                picture[c.line][c.x] = static_cast<u8>(c.value);
        }
        for (int y = 0; y < 240; y++) video_updateline(y, picture[y]);
        video_endframe();
        for (int y = 8; y < 232; y++) {
            if (frame.showinfo && y >= 14 && y < 21) continue;
            for (int x = 0; x < 256; x++)
                ASSERT_EQ(work_buffer[y * 320 + 32 + x], video_getpalette(picture[y][x])) << x << "," << y;
        }
        bitmap_scale(32, 8, 256, 224, 320, 240, 320, 0, work_buffer, want.data());
        const u16 *shown = headless_surface();
        for (int i = 0; i < 320 * 240; i++) ASSERT_EQ(shown[i], want[i]) << i % 320 << "," << i / 320;
    }
}

// Lines are converted two pixels per lookup from a table that follows every colour change; against the
// colours looked up pixel by pixel, with lines at odd addresses, values from 32 up and colours changing
// between lines and frames.
TEST_F(Video, ConvertedLinesMatchTheColourOfEveryPixel) {
    std::mt19937 rng(11);
    alignas(4) static u8 lines[224][260];
    const u16 *const work_buffer = video_getscreen();
    for (int frame = 0; frame < 6; frame++) {
        SCOPED_TRACE(frame);
        for (int y = 8; y < 232; y++) {
            if (rng() % 8 == 0) video_setpalentry(static_cast<int>(rng() % 40), static_cast<u16>(rng()));
            // Mostly the line of the frame before with a few changes, sometimes a fresh one.
            u8 *const line = lines[y - 8] + (frame == 3 ? 1 : 0);
            if (frame == 0 || rng() % 4 == 0)
                for (int x = 0; x < 256; x++) line[x] = static_cast<u8>(rng() % 8 ? rng() % 32 : rng());
            for (int k = static_cast<int>(rng() % 6); k > 0; k--) line[rng() % 256] = static_cast<u8>(rng() % 34);
            video_updateline(y, line);
            for (int x = 0; x < 256; x++)
                ASSERT_EQ(work_buffer[y * 320 + 32 + x], video_getpalette(line[x])) << x << "," << y;
        }
        video_endframe();
    }
}
