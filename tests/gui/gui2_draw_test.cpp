// Menu drawing primitives, the font and the menu palette.
#include "gui/gui2_draw.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/input.hpp"

namespace {
// Each test gets a fresh zeroed buffer whose rows are 264 bytes long while the screen is 256 wide.
// The eight spare columns show a pixel that escapes clipping on the right instead of hiding it in
// the next row.
struct GuiDraw : ::testing::Test {
    std::vector<u8> buf = std::vector<u8>(264 * 240, 0);

    // The drawing calls take no target argument, so the buffer, its pitch and the clip size must
    // be set before a test draws.
    void SetUp() override {
        gui_draw_setscreen(buf.data(), 264);
        gui_draw_setscreensize(256, 240);
    }
    u8 at(int x, int y) const { return buf[y * 264 + x]; }
    // Counts over the spare columns too, so a stray pixel anywhere in the buffer changes the
    // result.
    int count(u8 v) const {
        int n = 0;
        for (u8 b : buf) n += b == v;
        return n;
    }
    // Clears first and returns a copy, so two pictures depend only on their callbacks and can be
    // compared whole.
    std::vector<u8> draw(void (*f)(GuiDraw &)) {
        std::fill(buf.begin(), buf.end(), 0);
        f(*this);
        return buf;
    }
};

TEST_F(GuiDraw, MenuColoursAreStoredAbove192) {
    gui_draw_pixel(4, 1, 1);
    EXPECT_EQ(at(1, 1), 196);
    // 71 + 192 = 263, which a byte holds as 263 - 256 = 7.
    gui_draw_pixel(71, 2, 1);  // the splash screen's colour 7
    EXPECT_EQ(at(2, 1), 7);
    // One step past the right, bottom and left edges: all three are dropped, so the pixel at (1,
    // 1) stays the only 196.
    gui_draw_pixel(4, 256, 0);
    gui_draw_pixel(4, 0, 240);
    gui_draw_pixel(4, -1, 0);
    EXPECT_EQ(count(196), 1);
    EXPECT_EQ(at(256, 0), 0);
}

TEST_F(GuiDraw, BorderLeavesTheFarCornerUntouched) {
    gui_draw_border(2, 1, 1, 10, 6);
    for (int y = 1; y <= 7; y++)
        for (int x = 1; x <= 11; x++) {
            // Width 10 and height 6 reach x 11 and y 7. Where a light and a dark edge meet, at
            // (11, 1) and (1, 7), the dark 193 wins.
            u8 want;
            if (x == 11 && y == 7)
                want = 0;
            else if (y == 1 || x == 1)
                want = x == 11 ? 193 : y == 7 ? 193 : 195;
            else if (x == 11 || y == 7)
                want = 193;
            else
                want = 194;
            EXPECT_EQ(at(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(count(0), 264 * 240 - (11 * 7 - 1));
    // Pressed: the edge colours swap.
    std::fill(buf.begin(), buf.end(), 0);
    gui_draw_borderpressed(2, 1, 1, 10, 6);
    EXPECT_EQ(at(1, 1), 193);
    EXPECT_EQ(at(11, 3), 195);
    EXPECT_EQ(at(5, 7), 195);
    EXPECT_EQ(at(11, 7), 0);
}

TEST_F(GuiDraw, BoxIsOnePixelLargerWithItsCorner) {
    gui_draw_box(8, 1, 1, 10, 6);
    EXPECT_EQ(at(11, 7), 200);
    EXPECT_EQ(at(1, 7), 200);
    EXPECT_EQ(at(11, 1), 200);
    EXPECT_EQ(at(5, 4), 0);
    EXPECT_EQ(count(200), 10 + 10 + 6 + 6 + 1 - 1);  // (x, y) is in a row and a column
}

TEST_F(GuiDraw, LinesOfNoLengthDrawNothing) {
    gui_draw_hline(4, 5, 5, 0);
    gui_draw_hline(4, 5, 5, -3);
    gui_draw_vline(4, 5, 5, 0);
    gui_draw_fillbox(4, 5, 5, 0, 9);
    EXPECT_EQ(count(196), 0);
    gui_draw_vline(4, 5, 5, 3);
    EXPECT_EQ(count(196), 3);
}

TEST_F(GuiDraw, GlyphsWithShadow) {
    // Each row uses five bits with 0x10 leftmost, so 0x04 in row 0 lights x 12. The shadow falls
    // one right and one down, at (13, 11).
    gui_draw_char(4, 10, 10, '1');  // 04 0C 04 04 0E
    const u8 rows[5] = {0x04, 0x0C, 0x04, 0x04, 0x0E};
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 5; j++)
            if (rows[i] & (0x10 >> j)) {
                EXPECT_EQ(at(10 + j, 10 + i), 196) << i << j;
            }
    EXPECT_EQ(at(13, 11), 193);  // shadow of row 0's pixel, not covered by row 1
    EXPECT_EQ(at(13, 15), 193);  // under the last row
    EXPECT_EQ(at(12, 12), 196);  // a glyph pixel wins over the shadow of the row above
}

TEST_F(GuiDraw, CaseAndUnknownCharacters) {
    auto lower = draw([](GuiDraw &) { gui_draw_text(4, 0, 0, "hello, world!"); });
    auto upper = draw([](GuiDraw &) { gui_draw_text(4, 0, 0, "HELLO, WORLD!"); });
    EXPECT_EQ(lower, upper);
    auto high = draw([](GuiDraw &) {
        // The literal is split because "\xFFB" would be read as one longer hex escape.
        gui_draw_text(4, 0, 0,
                      "A\x80\xFF"
                      "B");
    });
    auto blank = draw([](GuiDraw &) { gui_draw_text(4, 0, 0, "A  B"); });
    // Both high bytes leave no ink but still advance like spaces, or the B would land elsewhere.
    EXPECT_EQ(high, blank);
    auto unknown = draw([](GuiDraw &) { gui_draw_text(4, 0, 0, "\x0B|`"); });
    EXPECT_EQ(std::count(unknown.begin(), unknown.end(), 196), 0);
    // Every searched code has its own glyph slot.
    std::set<int> codes(gui_font_map, gui_font_map + GUI_FONT_SEARCHED);
    EXPECT_EQ(codes.size(), static_cast<size_t>(GUI_FONT_SEARCHED));
    EXPECT_EQ(gui_font_glyph(static_cast<char>(0x01))[2], 0x15);
}

TEST_F(GuiDraw, TextIsCutAtTheRightEdgeWithoutWrapping) {
    // Characters advance 6 pixels: the first M covers x 250 to 254 and the second would start at
    // 256, wholly outside.
    gui_draw_text(4, 250, 0, "MMM");
    for (int y = 0; y < 7; y++) {
        EXPECT_EQ(at(256, y), 0);
        EXPECT_EQ(at(263, y), 0);
    }
    EXPECT_EQ(at(0, 1), 0);
    EXPECT_EQ(at(254, 0), 196);  // 'M' row 0 = 1B: the first M ends at x 254
    EXPECT_EQ(at(255, 1), 193);  // its shadow still fits
}

TEST_F(GuiDraw, CountedTextAndHighlightBands) {
    gui_draw_text2(4, 0, 0, 2, "ABC");
    EXPECT_EQ(at(12, 0), 0);  // third character not drawn
    std::fill(buf.begin(), buf.end(), 0);
    // The band is 3 * 6 - 1 = 17 columns wide, leaving out the gap after the last letter.
    gui_draw_text_highlight(4, 3, 0, 20, "III");  // I is 1F 04 04 04 1F: band spans x 0..16
    EXPECT_EQ(at(16, 22), 195);
    EXPECT_EQ(at(17, 22), 0);
    EXPECT_EQ(at(17, 21), 193);  // beyond the band only a shadow remains
    EXPECT_EQ(at(5, 22), 195);
    std::fill(buf.begin(), buf.end(), 0);
    // Here the band follows the count, not the text: 4 * 6 = 24 columns, x 0 to 23, though "II"
    // ends at x 10.
    gui_draw_text2_highlight(4, 3, 0, 40, 4, "II");
    EXPECT_EQ(at(23, 42), 195);
    EXPECT_EQ(at(24, 42), 0);
    EXPECT_EQ(at(12, 42), 195);
}

TEST_F(GuiDraw, WindowAndButtons) {
    gui_draw_window("W", 10, 10, 40, 30);
    EXPECT_EQ(at(11, 11), 200);  // title bar
    EXPECT_EQ(at(11, 19), 193);  // body
    EXPECT_EQ(at(50, 40), 200);  // frame corner
    EXPECT_EQ(at(12, 12), 196);  // the title's first pixel ('W' row 0 = 11)
    std::fill(buf.begin(), buf.end(), 0);
    gui_draw_button("X", 0, 0, 20, 10);
    EXPECT_EQ(at(10, 5), 194);
    EXPECT_EQ(at(2, 2), 196);
}

TEST_F(GuiDraw, PointerIsClippedAtTheScreenEdges) {
    // The pointer is drawn at the shared joyx and joyy; only 6 columns and 4 rows fit from here.
    // Both are put back to 0 at the end for later tests.
    joyx = 250;
    joyy = 236;
    gui_draw_cursor();
    EXPECT_EQ(at(250, 236), 208);
    EXPECT_EQ(at(251, 236), 209);
    EXPECT_EQ(at(250, 238), 210);
    for (int x = 0; x < 264; x++) EXPECT_NE(buf[x], 209) << x;  // no wrap into the top rows
    int drawn = count(208) + count(209) + count(210);
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, 27);
    joyx = joyy = 0;
}

TEST(GuiPalette, ColoursAndConversion) {
    EXPECT_EQ(gui_palette[0], 0x000000u);
    EXPECT_EQ(gui_palette[4], 0xFFFFFFu);
    EXPECT_EQ(gui_palette[8], 0xC00000u);
    EXPECT_EQ(gui_palette[18], 0xFF9010u);
    EXPECT_EQ(gui_palette[21], 0u);
    EXPECT_EQ(gui_palette[32], 0x000080u);
    EXPECT_EQ(gui_palette[40], 0x0000FFu);
    // Plain white is 0x00FFFFFF, so this value cannot be mistaken for a colour.
    EXPECT_EQ(gui_palette[41], 0xFFFFFFFFu);
    EXPECT_EQ(gui_rgb565(0xFFFFFF), 0xFFFF);
    // The parts are 31, 36 and 2, which pack to 0xFC82.
    EXPECT_EQ(gui_rgb565(0xFF9010), (0xFF >> 3) << 11 | (0x90 >> 2) << 5 | (0x10 >> 3));
}

TEST(GuiDraw32, TextIntoSixteenBitBuffers) {
    std::vector<u16> b(100 * 20, 0);
    // The pitch of 100 counts 16-bit pixels, not bytes. The stem pixel at (3, 2) also lies under
    // the shadow of (2, 1), and the glyph must win.
    gui_draw_text32(b.data(), 100, 4, 1, 1, "I");  // 1F 04 04 04 1F
    for (int j = 0; j < 5; j++) EXPECT_EQ(b[1 * 100 + 1 + j], 0xFFFF);
    EXPECT_EQ(b[2 * 100 + 2], gui_rgb565(0x404040));  // shadow of (1,1)
    EXPECT_EQ(b[2 * 100 + 3], 0xFFFF);
    gui_draw_pixel32(b.data(), 100, 41, 0, 0);  // not a menu colour
    gui_draw_pixel32(b.data(), 100, -1, 0, 0);
    EXPECT_EQ(b[0], 0);
}
}  // namespace
