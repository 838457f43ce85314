// A mid-screen split written at known CPU cycles (tests/ppu/images/split.s): the new scroll must show
// from the line the console shows it on, with the tile row the console shows there.
#include <gtest/gtest.h>

#include <string>

#include "cart/cart_support.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"
#include "platform/headless/headless.hpp"

TEST(Split, ScrollWrittenDuringLine100ShowsFromLine101) {
    rom_t *r = attach(std::string(VIMBRA_TEST_IMAGES) + "/split.nes");
    ASSERT_NE(r, nullptr);
    for (int frame = 0; frame < 20; frame++) ASSERT_EQ(nes_frame(), 0);
    // By the frame counter the handler read: the PPU cycle of line 100 the last $2006 write lands on, and
    // the palette index line 101 shows (3: the tile's row 0, 1: row 1 after the line's vertical step).
    struct {
        int cycle;
        u8 line101;
    } rows[] = {{200, 1}, {270, 3}, {300, 3}, {330, 3}};
    for (int frame = 0; frame < 8; frame++) {
        const int variant = dead6502_read(0x10) & 3;
        ASSERT_EQ(nes_frame(), 0);
        SCOPED_TRACE(rows[variant].cycle);
        const u8 *px = headless_frame_indices();
        for (int x = 8; x < 100; x += 13) {
            EXPECT_EQ(px[99 * 256 + x] & 3, 0) << "line 99 still shows the top, x " << x;
            EXPECT_EQ(px[100 * 256 + x] & 3, 0) << "line 100 is mostly drawn before the write, x " << x;
            EXPECT_EQ(px[101 * 256 + x] & 3, rows[variant].line101) << "line 101, x " << x;
        }
        // Row 0 of the next tile row comes 8 lines after the first row 0 shown.
        const int next = rows[variant].line101 == 3 ? 109 : 108;
        EXPECT_EQ(px[next * 256 + 50] & 3, 3);
        EXPECT_EQ(px[(next - 1) * 256 + 50] & 3, 1);
    }
    detach(r);
}

// The same split timed from a sprite-0 hit (tests/ppu/images/split_sprite0.s): the hit must be seen from
// about its pixel on line 96, not from the end of the line, or the split comes most of a line late.
TEST(Split, ScrollWrittenAfterASpriteZeroHitShowsFromLine101) {
    rom_t *r = attach(std::string(VIMBRA_TEST_IMAGES) + "/split_sprite0.nes");
    ASSERT_NE(r, nullptr);
    for (int frame = 0; frame < 20; frame++) ASSERT_EQ(nes_frame(), 0);
    struct {
        int cycle;
        u8 line101;
    } rows[] = {{296, 3}, {152, 1}};
    for (int frame = 0; frame < 6; frame++) {
        const int variant = dead6502_read(0x10) & 1;
        ASSERT_EQ(nes_frame(), 0);
        SCOPED_TRACE(rows[variant].cycle);
        const u8 *px = headless_frame_indices();
        EXPECT_EQ(px[96 * 256 + 44] & 3, 3) << "sprite 0 and its tile";
        for (int x = 8; x < 130; x += 13) {
            if (x >= 40 && x < 48) continue;
            EXPECT_EQ(px[99 * 256 + x] & 3, 0) << "line 99 still shows the top, x " << x;
            EXPECT_EQ(px[100 * 256 + x] & 3, 0) << "line 100 is drawn before the write, x " << x;
            EXPECT_EQ(px[101 * 256 + x] & 3, rows[variant].line101) << "line 101, x " << x;
        }
    }
    detach(r);
}
