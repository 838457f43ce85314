// The line renderer: background placement and scrolling, sprite evaluation, priority, sprite-0 hit, clipping.
#include "ppu/draw.hpp"

#include <random>

#include "cart/rom.hpp"
#include "ppu/ppu_fixture.hpp"

namespace {
struct PpuDraw : PpuFixture {
    u8 px[2][256][8][8];  // colours of every tile of both tables

    void SetUp() override {
        PpuFixture::SetUp();
        std::mt19937 rng(7);
        for (int table = 0; table < 2; table++)
            for (int t = 0; t < 256; t++) {
                for (auto &row : px[table][t])
                    for (u8 &c : row) c = static_cast<u8>(rng() & 3);
                settile(table, t, px[table][t]);
            }
        for (auto &nt : nes->nametables)
            for (u8 &b : nt) b = static_cast<u8>(rng());
        hidesprites();
        nes->control0 = 0;
        nes->control1 = 0x1E;
    }

    // One pixel of the background the slow way: screen x of the line drawn with scroll v and fine x.
    u8 reference_bg(u32 v, int sx, int x) {
        int n0 = (v >> 10) & 3, cx0 = v & 31, cy = (v >> 5) & 31, fy = (v >> 12) & 7;
        int p = x + sx, col = cx0 + p / 8, k = p % 8;
        int n = col >= 32 ? n0 ^ 1 : n0;
        col &= 31;
        const u8 *nt = nes->ppureadpages[8 + n];
        u8 t = nt[cy * 32 + col];
        int attr = (nt[0x3C0 + (cy >> 2) * 8 + (col >> 2)] >> ((cy & 2) * 2 + (col & 2))) & 3;
        return static_cast<u8>(attr * 4 + px[(nes->control0 >> 4) & 1][t][fy][k]);
    }

    // Sprites are evaluated at the end of the line before the one drawn.
    void drawline(int line) {
        nes->scanline = line - 1;
        ppu_getsprites();
        nes->scanline = line;
        ppu_drawline(screenline);
    }

    // Background made of tile 0 with all colours 0 and attribute 0, unless painted.
    void blank_background() {
        filltile(0, 0, [](int, int) { return 0; });
        for (auto &nt : nes->nametables) std::memset(nt, 0, sizeof(nt));
    }
    u8 at(int x) const { return screenline[8 + x]; }
};

TEST_F(PpuDraw, BackgroundMatchesThePixelByPixelReference) {
    // How the table's pattern pages lie: one after another (the one-base path), with page 2 elsewhere (a
    // base per page), or with page 2 at an odd address (byte-wise loads).
    enum { contiguous, moved, odd };
    struct {
        const char *name;
        u32 scroll;
        int finex;
        int table;
        int pages;
    } cases[] = {
        {"origin", 0x0000, 0, 0, contiguous},
        {"fine x 7", 0x0000, 7, 0, contiguous},
        {"coarse x 31 wraps to the next nametable", 0x001F, 3, 0, contiguous},
        {"coarse x 31 from nametable 1 wraps to 0", 0x041F, 7, 1, contiguous},
        {"fine y 5, coarse y 13, nametable 3", 0x5DA4, 2, 0, contiguous},
        {"coarse y 30 reads the attribute rows as tiles", 0x23C0, 1, 1, contiguous},
        {"unmasked scroll bits above 14", 0xC003, 4, 0, contiguous},
        {"a page elsewhere", 0x1042, 0, 1, moved},
        {"a page elsewhere, fine x 5", 0x6107, 5, 0, moved},
        {"a page at an odd address", 0x2DE1, 0, 0, odd},
        {"a page at an odd address, fine x 3", 0x7C1E, 3, 1, odd},
    };
    alignas(8) static u8 elsewhere[1024 + 8];
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int page = c.table * 4 + 2;
        u8 *const home = nes->cachepages[page];
        if (c.pages != contiguous) {
            u8 *p = elsewhere + (c.pages == odd ? 1 : 0);
            std::memcpy(p, home, 1024);
            nes->cachepages[page] = p;
        }
        nes->scroll = c.scroll;
        nes->scrollx = static_cast<u8>(c.finex);
        nes->control0 = static_cast<u8>(c.table << 4);
        nes->control1 = 0x0A;
        ppu_drawline(screenline);
        nes->cachepages[page] = home;
        for (int x = 0; x < 256; x++) ASSERT_EQ(at(x), reference_bg(c.scroll, c.finex, x)) << "x " << x;
    }
}

// Boards switch single pattern pages between lines; every switch must show in the next line, whichever
// page it was.
TEST_F(PpuDraw, EveryPageSwitchShowsInTheNextLine) {
    // Page p's other copy holds the tiles of page p + 1, so a line drawn from a stale page differs.
    alignas(8) static u8 moved[4][1024];
    static u8 tiles[4][64][8][8];
    std::memcpy(tiles, px[0], sizeof(tiles));
    u8 *home[4];
    for (int p = 0; p < 4; p++) home[p] = nes->cachepages[p];
    for (int p = 0; p < 4; p++) std::memcpy(moved[p], home[(p + 1) & 3], 1024);
    const struct {
        int page;
        bool away;
    } steps[] = {{1, true}, {2, true}, {3, true}, {0, true}, {2, false}, {1, false}, {3, false}, {0, false}};
    nes->control1 = 0x0A;
    nes->scroll = 0x0003;
    for (const auto &s : steps) {
        nes->cachepages[s.page] = s.away ? moved[s.page] : home[s.page];
        std::memcpy(px[0][s.page * 64], tiles[s.away ? (s.page + 1) & 3 : s.page], sizeof(tiles[0]));
        ppu_drawline(screenline);
        for (int x = 0; x < 256; x++)
            ASSERT_EQ(at(x), reference_bg(nes->scroll, 0, x)) << "page " << s.page << ", x " << x;
    }
}

TEST_F(PpuDraw, FineScrollSevenStartsAtTheLastPixelOfTheFirstTile) {
    nes->nametables[0][0] = 5;
    nes->nametables[0][1] = 6;
    nes->nametables[0][0x3C0] = 0;
    nes->scroll = 0;
    nes->scrollx = 7;
    nes->control1 = 0x0A;
    ppu_drawline(screenline);
    EXPECT_EQ(at(0), px[0][5][0][7]);
    for (int k = 0; k < 8; k++) EXPECT_EQ(at(1 + k), px[0][6][0][k]);
}

TEST_F(PpuDraw, BackgroundOffGivesZeros) {
    std::memset(screenline, 0xFF, 280);
    nes->control1 = 0x00;
    ppu_drawline(screenline);
    for (int i = 0; i < 264; i++) ASSERT_EQ(screenline[i], 0) << i;
}

TEST_F(PpuDraw, LeftColumnClipOnlyWhileSpritesAreOn) {
    nes->scroll = 0;
    nes->scrollx = 0;
    nes->control1 = 0x18;  // background and sprites, both clipped
    drawline(10);
    for (int x = 0; x < 8; x++) EXPECT_EQ(at(x), 0);
    EXPECT_EQ(at(8), reference_bg(0, 0, 8));
    nes->control1 = 0x08;  // sprites off: the clip is not applied
    ppu_drawline(screenline);
    for (int x = 0; x < 8; x++) EXPECT_EQ(at(x), reference_bg(0, 0, x));
}

TEST_F(PpuDraw, LowerSpriteWinsEvenBehindTheBackground) {
    blank_background();
    filltile(0, 1, [](int, int) { return 1; });
    filltile(0, 2, [](int, int) { return 2; });
    filltile(0, 3, [](int, int) { return 3; });
    setsprite(1, 19, 1, 0x21, 20);  // behind, palette 1, colour 1
    setsprite(2, 19, 2, 0x02, 20);  // in front, palette 2, colour 2
    drawline(20);
    for (int x = 20; x < 28; x++) EXPECT_EQ(at(x), 16 + 4 + 1) << x;
    // Over opaque background the behind sprite still hides the front one: the background shows.
    nes->nametables[0][2] = 3;  // tile 3 under x 16..23 (the scroll stays on row 0)
    drawline(20);
    for (int x = 20; x < 24; x++) EXPECT_EQ(at(x), 3) << x;
    for (int x = 24; x < 28; x++) EXPECT_EQ(at(x), 16 + 4 + 1) << x;
}

TEST_F(PpuDraw, BehindSpriteShowsOverTransparentAttributePixelsWhichDoNotHit) {
    blank_background();
    filltile(0, 1, [](int, int) { return 1; });
    nes->nametables[0][0x3C0] = 0x0A;  // attribute 2 for the top 32x16: transparent pixels are 8
    setsprite(0, 9, 1, 0x20, 16);
    drawline(10);
    EXPECT_EQ(at(15), 8);
    EXPECT_EQ(at(16), 16 + 1);
    EXPECT_FALSE(nes->status & 0x40);
}

TEST_F(PpuDraw, EightSpritesPerLineAndTheOverflowFlag) {
    blank_background();
    filltile(0, 1, [](int, int) { return 1; });
    for (int n = 0; n < 8; n++) setsprite(n + 1, 49, 1, 0, n * 10);
    drawline(50);
    EXPECT_EQ(nes->status & 0x20, 0);
    for (int n = 0; n < 8; n++) EXPECT_EQ(at(n * 10), 17) << n;
    setsprite(20, 49, 1, 0, 200);
    drawline(50);
    EXPECT_EQ(nes->status & 0x20, 0x20);
    EXPECT_EQ(at(200), 0);  // the ninth is not drawn
    // Sprites of another line do not count.
    nes->status = 0;
    setsprite(20, 60, 1, 0, 200);
    drawline(50);
    EXPECT_EQ(nes->status & 0x20, 0);
}

TEST_F(PpuDraw, SpritesNeverOnTheFirstLineOrBelowTheLast) {
    filltile(0, 1, [](int, int) { return 1; });
    for (int y : {0xEF, 0xF0, 0xFF, 0x00}) {
        SCOPED_TRACE(y);
        setsprite(0, y, 1, 0, 0);
        nes->scanline = -1;  // the list for visible line 0
        ppu_getsprites();
        EXPECT_EQ(sprtemp[0].kind, 0);
        bool seen = false;
        for (int line = 0; line < 239; line++) {
            nes->scanline = line;
            ppu_getsprites();
            seen |= sprtemp[0].kind != 0;
        }
        EXPECT_EQ(seen, y < 0xEF);
    }
}

// Evaluation against a plain scan while sprites move between lines, stay put for a while (when the
// per-line lists take over) and change height: the same sprites, in memory order, and the same overflow.
TEST_F(PpuDraw, SpriteListsFollowEveryChangeOfSpriteMemory) {
    std::mt19937 rng(11);
    for (int n = 0; n < 64; n++) setsprite(n, static_cast<int>(rng() % 256), n, 0, n);
    for (int pass = 0; pass < 12; pass++) {
        SCOPED_TRACE(pass);
        if (pass % 3 == 0) nes->control0 ^= 0x20;
        // Crowd some lines past eight sprites, written behind the renderer's back: the next frame sees them.
        for (int n = 0; n < 64; n++)
            if (rng() % 4 == 0) nes->sprmem[4 * n] = static_cast<u8>(rng() % 3 == 0 ? 100 + rng() % 4 : rng() % 256);
        const int height = (nes->control0 & 0x20) ? 16 : 8;
        for (int line = -1; line < 240; line++) {
            // Now and then a sprite moves in the middle of the frame, through the register.
            if (pass % 4 == 1 && line % 37 == 5) {
                ppu_write(0x2003, static_cast<u8>(4 * (rng() % 64)));
                ppu_write(0x2004, static_cast<u8>(line + 1));
            }
            std::vector<int> expected;
            for (int n = 0; n < 64 && expected.size() < 9; n++) {
                int row = line - nes->sprmem[4 * n];
                if (row >= 0 && row < height) expected.push_back(n);
            }
            nes->scanline = line;
            nes->status = 0;
            ppu_getsprites();
            const size_t shown = std::min<size_t>(expected.size(), 8);
            for (size_t k = 0; k < 8; k++) {
                if (k < shown)
                    ASSERT_EQ(sprtemp[k].x, expected[k]) << "line " << line << " entry " << k;
                else
                    ASSERT_EQ(sprtemp[k].kind, 0) << "line " << line << " entry " << k;
            }
            ASSERT_EQ(nes->status & 0x20, expected.size() > 8 ? 0x20 : 0) << "line " << line;
        }
    }
}

// The sprite layer the slow way, straight from sprite memory and the tiles' pixels: the first eight
// sprites in range in memory order (a ninth sets the overflow flag), composed from the last to the first,
// sprite 0's own pixels tested for the hit against the background as drawn, the left column cleared, then
// merged by priority. `bgline` is the background of the line as drawn with sprites off.
struct SpriteReference {
    u8 line[280];
    u8 status;
};

SpriteReference reference_sprites(const PpuDraw &f, const u8 *bgline, int line) {
    SpriteReference r;
    std::memcpy(r.line, bgline, sizeof(r.line));
    r.status = 0;
    const int h = (nes->control0 & 0x20) ? 16 : 8;
    std::vector<int> in;
    for (int j = 0; j < 64; j++) {
        const int row = line - 1 - nes->sprmem[4 * j];
        if (row < 0 || row >= h) continue;
        if (in.size() == 8) {
            r.status |= 0x20;
            break;
        }
        in.push_back(j);
    }
    int sprline[264];  // -1 transparent, else colour | palette << 2 | priority << 4
    for (int &v : sprline) v = -1;
    for (int k = static_cast<int>(in.size()) - 1; k >= 0; k--) {
        const int j = in[k];
        const u8 *spr = nes->sprmem + 4 * j;
        const u8 t = spr[1], attr = spr[2];
        int row = line - 1 - spr[0];
        if (attr & 0x80) row = h - 1 - row;
        int table = (nes->control0 >> 3) & 1, tile = t;
        if (h == 16) {
            table = t & 1;
            tile = (t & 0xFE) + (row >> 3);
        }
        u8 own[8];
        for (int k2 = 0; k2 < 8; k2++) {
            own[k2] = f.px[table][tile][row & 7][(attr & 0x40) ? 7 - k2 : k2];
            if (own[k2]) sprline[spr[3] + k2] = own[k2] | (attr & 3) << 2 | ((attr >> 5) & 1) << 4;
        }
        const u8 c1 = nes->control1;
        if (j == 0 && (c1 & 0x08)) {
            const int x = spr[3], first = (c1 & 0x06) == 0x06 ? 0 : 8;
            for (int k2 = 0; k2 < 8 && x + k2 < 255; k2++)
                if (x + k2 >= first && own[k2] && (bgline[8 + x + k2] & 3)) {
                    r.status |= 0x40;
                    break;
                }
        }
    }
    if (!(nes->control1 & 0x02)) std::memset(r.line + 8, 0, 8);
    for (int x = (nes->control1 & 0x04) ? 0 : 8; x < 256; x++) {
        const int s = sprline[x];
        if (s < 0) continue;
        if (!(s & 0x10) || !(r.line[8 + x] & 3)) r.line[8 + x] = static_cast<u8>(s | 0x10);
    }
    return r;
}

void nohook(u8, int) {}

// Whole frames of random sprites against the reference: crowded lines, every flip and height, both
// pattern tables, all clips, sprites at the edges, sprite memory rewritten between lines (more than the
// evaluation's lists follow), and a board tile hook on the latch tiles.
TEST_F(PpuDraw, SpriteLayerMatchesTheReference) {
    static const mapper_t hooked = {0, nullptr, nohook, nullptr, nullptr};
    std::mt19937 rng(5);
    u8 bgline[280];
    for (int frame = 0; frame < 24; frame++) {
        SCOPED_TRACE(frame);
        nes->control0 = static_cast<u8>(rng() & 0x38);
        nes->control1 = static_cast<u8>(0x10 | (rng() & 0x0E));
        nes->mapper = frame % 3 == 2 ? &hooked : nullptr;
        nes->scroll = rng() & 0x7FFF;
        nes->scrollx = static_cast<u8>(rng() & 7);
        for (int n = 0; n < 64; n++) {
            const int y = frame % 2 ? static_cast<int>(rng() % 256) : 40 + static_cast<int>(rng() % 24);
            const int edge[] = {0, 1, 7, 8, 9, 247, 248, 249, 254, 255};
            const int x = rng() % 4 == 0 ? edge[rng() % 10] : static_cast<int>(rng() % 256);
            const u8 tile = rng() % 8 == 0 ? static_cast<u8>(0xFD + rng() % 2) : static_cast<u8>(rng());
            setsprite(n, y, tile, static_cast<int>(rng() & 0xE3), x);
        }
        nes->scanline = -1;
        ppu_getsprites();
        for (int line = 0; line < 240; line++) {
            nes->scanline = line;
            const u8 c1 = nes->control1;
            nes->control1 = c1 & ~0x10;
            ppu_drawline(bgline);
            nes->control1 = c1;
            const SpriteReference want = reference_sprites(*this, bgline, line);
            ppu_drawline(screenline);
            for (int x = 0; x < 256; x++)
                ASSERT_EQ(screenline[8 + x], want.line[8 + x]) << "line " << line << " x " << x;
            ASSERT_EQ(nes->status & 0x60, want.status) << "line " << line;
            // Sprite memory rewritten now and then: the next evaluation must see it.
            if (frame % 4 == 1 && line % 11 == 3) {
                for (int k = 0; k < 3; k++) {
                    nes->spraddr = static_cast<u8>(rng());
                    ppu_write(0x2004, static_cast<u8>(rng()));
                }
            }
            nes->status = 0;
            ppu_getsprites();
        }
    }
}

TEST_F(PpuDraw, SpriteZeroHitConditions) {
    blank_background();
    filltile(0, 1, [](int, int) { return 1; });
    filltile(0, 2, [](int, int) { return 2; });
    for (int i = 0; i < 32; i++) nes->nametables[0][i] = 2;  // opaque background (the scroll stays on row 0)
    struct {
        const char *name;
        int x;
        u8 control1;
        bool hit;
    } cases[] = {
        {"plain", 100, 0x1E, true},
        {"x 254 tests pixel 254", 254, 0x1E, true},
        {"never at x 255", 255, 0x1E, false},
        {"background off", 100, 0x16, false},
        {"x 0 with sprites clipped", 0, 0x1A, false},
        {"x 0 with the background clipped", 0, 0x1C, false},
        {"x 0 with both clipped", 0, 0x18, false},
        {"x 1 with sprites clipped hits at pixel 8", 1, 0x1A, true},
        {"x 1 with the background clipped hits at pixel 8", 1, 0x1C, true},
        {"x 0 unclipped", 0, 0x1E, true},
        {"x 8 with sprites clipped", 8, 0x1A, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        nes->status = 0;
        nes->control1 = c.control1;
        setsprite(0, 24, 1, 0, c.x);
        drawline(25);
        EXPECT_EQ((nes->status & 0x40) != 0, c.hit);
    }
    // A transparent background under the sprite never hits, whatever its palette.
    for (u8 attribute : {0x00, 0x55, 0xAA, 0xFF}) {
        SCOPED_TRACE(attribute);
        std::memset(nes->nametables[0], 0, 32);
        std::memset(nes->nametables[0] + 0x3C0, attribute, 64);
        nes->status = 0;
        nes->control1 = 0x1E;
        setsprite(0, 100, 1, 0, 100);
        drawline(101);
        EXPECT_EQ(nes->status & 0x40, 0);
    }
}

// Only sprite 0's own opaque pixels hit: another sprite under its transparent ones does not.
TEST_F(PpuDraw, SpriteZeroHitIgnoresAHigherSpriteUnderItsTransparentPixels) {
    blank_background();
    filltile(0, 2, [](int, int) { return 2; });
    filltile(0, 1, [](int, int) { return 1; });
    filltile(0, 0x10, [](int, int) { return 0; });
    for (int i = 0; i < 32; i++) nes->nametables[0][i] = 2;
    setsprite(0, 24, 0x10, 0, 50);  // fully transparent sprite 0
    setsprite(5, 24, 1, 0, 50);
    drawline(25);
    EXPECT_FALSE(nes->status & 0x40);
}

TEST_F(PpuDraw, FlipsAndTallSprites) {
    blank_background();
    // Tile 4 has a single dot at row 1, column 2; tile 5 at row 6, column 5.
    filltile(0, 4, [](int y, int k) { return y == 1 && k == 2 ? 3 : 0; });
    filltile(0, 5, [](int y, int k) { return y == 6 && k == 5 ? 2 : 0; });
    filltile(1, 4, [](int y, int k) { return y == 0 && k == 0 ? 1 : 0; });
    filltile(1, 5, [](int y, int k) { return y == 7 && k == 7 ? 1 : 0; });
    struct {
        const char *name;
        u8 control0, tile, attr;
        int line;  // line relative to the sprite's first line
        int x;     // column of the dot, -1 none
        u8 value;
    } cases[] = {
        {"8x8 plain", 0x00, 4, 0x00, 1, 2, 16 + 3},
        {"8x8 horizontal flip", 0x00, 4, 0x40, 1, 5, 16 + 3},
        {"8x8 vertical flip", 0x00, 4, 0x80, 6, 2, 16 + 3},
        {"8x8 from table 1", 0x08, 4, 0x03, 0, 0, 16 + 12 + 1},
        {"8x16 top half", 0x20, 4, 0x00, 1, 2, 16 + 3},
        {"8x16 bottom half", 0x20, 4, 0x00, 14, 5, 16 + 2},
        {"8x16 odd tile uses table 1", 0x20, 5, 0x00, 0, 0, 16 + 1},
        {"8x16 vertical flip swaps the halves", 0x20, 4, 0x80, 1, 5, 16 + 2},
        {"8x16 vertical flip, lower half", 0x20, 5, 0x80, 15, 0, 16 + 1},
        {"8x16 both flips", 0x20, 5, 0xC0, 0, 0, 16 + 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        nes->control0 = c.control0;
        setsprite(1, 59, c.tile, c.attr, 40);
        drawline(60 + c.line);
        for (int x = 40; x < 48; x++) EXPECT_EQ(at(x), x - 40 == c.x ? c.value : 0) << x;
    }
}

u8 *switched_cache;
void switch_on_fd(u8 tile, int) {
    if (tile == 0xFD) nes->cachepages[3] = switched_cache;
}

TEST_F(PpuDraw, TileHookSwitchesBanksBeforeTheTileIsDrawn) {
    static u8 other[1024];
    std::memset(other, 0, sizeof(other));
    // Tile $FD of the other bank: every pixel colour 3.
    std::memset(other + 0x3D * 16, 0xFF, 16);
    switched_cache = other;
    static const mapper_t board = {0, nullptr, switch_on_fd, nullptr, nullptr};
    nes->mapper = &board;
    blank_background();
    nes->nametables[0][4] = 0xFD;
    nes->control1 = 0x0A;
    ppu_drawline(screenline);
    for (int x = 32; x < 40; x++) EXPECT_EQ(at(x), 3);
}

TEST_F(PpuDraw, TileHookCallsForBackgroundAndLatchSprites) {
    tilecalls.clear();
    nes->mapper = &recording_mapper;
    nes->control0 = 0x10;
    nes->control1 = 0x1E;
    setsprite(0, 9, 0xFE, 0, 0);
    setsprite(1, 9, 0x12, 0, 0);
    drawline(10);
    // 34 background tiles with the background table, then line 11's sprites get theirs at the next evaluation.
    ASSERT_EQ(tilecalls.size(), 1u + 34u);
    EXPECT_EQ(tilecalls[0].a, 0xFE);
    EXPECT_EQ(tilecalls[0].b, 0);
    EXPECT_EQ(tilecalls[1].b, 1);
}

TEST_F(PpuDraw, SpriteZeroHackFromPatternMemory) {
    rom_t r{};
    r.sprite0hack = 8;
    nes->rom = &r;
    blank_background();
    filltile(0, 2, [](int, int) { return 2; });
    for (int i = 0; i < 32; i++) nes->nametables[0][i] = 2;
    pattern[7 * 16 + 0] = 0x80;   // raw pattern of tile 7, row 0: leftmost pixel only
    setsprite(0, 23, 7, 0, 255);  // even at x 255 and with clipping
    nes->control1 = 0x18;
    nes->scanline = 23;
    ppu_getsprites();
    EXPECT_EQ(sprtemp[0].kind, 1);
    nes->scanline = 24;
    ppu_drawline(screenline);
    EXPECT_TRUE(nes->status & 0x40);
    // More than one line past the sprite it is set regardless.
    nes->status = 0;
    setsprite(0, 100, 7, 0, 0);
    nes->scanline = 109;  // the sprite covers lines 101-108
    ppu_drawline(screenline);
    EXPECT_EQ(nes->status & 0x40, 0);
    nes->scanline = 110;
    ppu_drawline(screenline);
    EXPECT_TRUE(nes->status & 0x40);
    nes->rom = nullptr;
}

TEST_F(PpuDraw, UnmappedPagesDrawAsColourZero) {
    for (int p = 0; p < 8; p++) nes->cachepages[p] = nes->cachepages_hflip[p] = nullptr;
    nes->ppureadpages[8] = nes->ppureadpages[9] = nullptr;
    setsprite(0, 9, 1, 0, 0);
    drawline(10);
    for (int x = 8; x < 256; x++) ASSERT_EQ(at(x) & 3, 0);
}
}  // namespace
