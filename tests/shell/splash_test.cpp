/*
 * Draws the wait box and the start-up splash into a plain 8-bit screen buffer and reads single
 * pixels back. The fixture allocates the shared nesscr and hands it to the drawing code before
 * each test, since drawbox takes no buffer of its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "gui/gui2_draw.hpp"
#include "platform/video.hpp"
#include "shell/splash.hpp"
#include "shell/vimbra.hpp"

namespace {
struct Screen : ::testing::Test {
    void SetUp() override {
        // Zeroed memory matters: the tests take 0 to mean that nothing was drawn there.
        nesscr = static_cast<u8 *>(std::calloc(NESSCR_SIZE, 1));
        gui_draw_setscreen(nesscr, NESSCR_PITCH);  // as start-up does
        gui_draw_setscreensize(256, 240);
    }
    void TearDown() override {
        std::free(nesscr);
        nesscr = nullptr;
    }
    u8 at(int x, int y) const { return nesscr[y * NESSCR_PITCH + x]; }
};

// Looks for any nonzero pixel in a 12 by 16 cell. Figures stand 14 columns apart, so a cell does
// not reach into the next one.
bool figure_at(const u8 *scr, int left) {
    for (int y = 32; y < 48; y++)
        for (int x = left; x < left + 12 && x < 256; x++)
            if (scr[y * NESSCR_PITCH + x]) return true;
    return false;
}
}  // namespace

TEST_F(Screen, WaitBoxHeights) {
    const char *one[] = {"Saving state...", "Please wait.", nullptr};
    drawbox(one);
    constexpr u8 frame = 192 + 8;  // menu colour 8 frames the window
    EXPECT_EQ(at(28, 64), frame);
    EXPECT_EQ(at(28, 64 + 17), frame);  // title and one line: 17 high
    EXPECT_EQ(at(28, 64 + 18), 0);
    const char *three[] = {"T", "a", "b", "c", nullptr};
    drawbox(three);
    EXPECT_EQ(at(28, 64 + 29), frame);  // 17 + 6 x 2
    const char *alone[] = {"Title", nullptr};
    // The first box framed row 64 + 17. Finding 0 there now shows that drawbox also clears what
    // earlier boxes left.
    drawbox(alone);
    EXPECT_EQ(at(28, 64 + 11), frame);
    EXPECT_EQ(at(28, 64 + 17), 0);
}

TEST_F(Screen, SplashAddsOneFigurePerDot) {
    splash_start(nesscr);
    for (int i = 0; i < 12; i++) splash_adddot();
    for (int k = 1; k <= 12; k++) EXPECT_TRUE(figure_at(nesscr, 16 + 14 * k)) << "dot " << k;
    // Twelve dots were added, so the thirteenth cell, from column 198, must still be empty.
    EXPECT_FALSE(figure_at(nesscr, 16 + 14 * 13));
    EXPECT_EQ(video_getpalette(204), 0xFFFF);
    EXPECT_EQ(video_getpalette(1), 0xF510);
    EXPECT_EQ(video_getpalette(8), 0x841F);
}
