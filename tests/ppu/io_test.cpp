// PPU registers, the data port, palette RAM and nametable mirroring.
#include "ppu/io.hpp"

#include "cart/rom.hpp"
#include "platform/video.hpp"
#include "ppu/cache.hpp"
#include "ppu/palette.hpp"
#include "ppu/ppu_fixture.hpp"

namespace {
struct PpuIo : PpuFixture {
    void setaddr(u16 a) {
        ppu_write(0x2006, a >> 8);
        ppu_write(0x2006, a & 0xFF);
    }
};

TEST_F(PpuIo, ScrollRegisterWrites) {
    struct {
        const char *name;
        std::vector<std::pair<u16, u8>> writes;
        u32 scrolltemp, scroll;
        u8 scrollx, toggle;
    } cases[] = {
        {"2000 sets the nametable bits", {{0x2000, 0x03}}, 0x0C00, 0, 0, 0},
        {"2005 first write: coarse and fine x", {{0x2005, 0xFF}}, 0x001F, 0, 7, 1},
        {"2005 pair", {{0x2005, 0x7D}, {0x2005, 0x5E}}, 0x616F, 0, 5, 0},
        {"2006 pair copies into scroll", {{0x2006, 0xFF}, {0x2006, 0x12}}, 0x3F12, 0x3F12, 0, 0},
        {"2006 first write clears bit 14", {{0x2005, 0x00}, {0x2005, 0xFF}, {0x2006, 0x41}}, 0x01E0, 0, 0, 1},
        {"2000 keeps the other bits", {{0x2005, 0xFF}, {0x2005, 0xFF}, {0x2000, 0x01}}, 0x77FF & ~0x0800, 0, 7, 0},
        {"mirrors every eight bytes", {{0x3FFD, 0x08}, {0x2FFD, 0x10}}, 0x0041, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        nes->scrolltemp = nes->scroll = 0;
        nes->scrollx = nes->toggle = 0;
        for (auto [a, v] : c.writes) ppu_write(a, v);
        EXPECT_EQ(nes->scrolltemp, c.scrolltemp);
        EXPECT_EQ(nes->scroll, c.scroll);
        EXPECT_EQ(nes->scrollx, c.scrollx);
        EXPECT_EQ(nes->toggle, c.toggle);
    }
}

TEST_F(PpuIo, ControlWritesAndWriteOnlyReads) {
    ppu_write(0x2000, 0x84);
    EXPECT_EQ(nes->control0, 0x84);
    EXPECT_EQ(nes->nmienable, 0x80);
    ppu_write(0x2000, 0x04);
    EXPECT_EQ(nes->nmienable, 0);
    nes->readbuf = 0x5A;
    for (u32 a : {0x2000u, 0x2001u, 0x2003u, 0x2005u, 0x2006u, 0x3FF8u}) EXPECT_EQ(ppu_read(a), 0x5A) << a;
}

// Turning NMI on while the vertical-blank flag is up raises one, unless it already was on or the
// vertical-blank event (up to cycle 2) will still see it.
TEST_F(PpuIo, EnablingNmiDuringVerticalBlank) {
    struct {
        const char *name;
        u8 status, nmienable, value;
        i32 cycles;
        bool raised;
    } cases[] = {
        {"flag up, turned on", 0x80, 0, 0x80, 100, true},    {"flag down", 0x00, 0, 0x80, 100, false},
        {"already on", 0x80, 0x80, 0x80, 100, false},        {"turned off", 0x80, 0x80, 0x00, 100, false},
        {"before the event looks", 0x80, 0, 0x80, 1, false}, {"from cycle 2", 0x80, 0, 0x80, 2, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        nes->cpu.pending = 0;
        nes->status = c.status;
        nes->nmienable = c.nmienable;
        ppucycles = c.cycles;
        ppu_write(0x2000, c.value);
        EXPECT_EQ((nes->cpu.pending & 1) != 0, c.raised);
    }
    nes->cpu.pending = 0;
}

TEST_F(PpuIo, StatusReadClearsOnlyVblankAndTheToggle) {
    nes->status = 0xE0;
    nes->readbuf = 0xFF;
    ppu_write(0x2005, 0x10);
    EXPECT_EQ(ppu_read(0x2002), 0xFF);
    EXPECT_EQ(nes->status, 0x60);
    EXPECT_EQ(nes->toggle, 0);
    // After the reset toggle the next $2006 write is a first write.
    ppu_write(0x2006, 0x21);
    EXPECT_EQ(nes->toggle, 1);
    EXPECT_EQ(ppu_read(0x2002), 0x7F);
    EXPECT_EQ(nes->status, 0x60);
}

TEST_F(PpuIo, VerticalBlankRaceRule) {
    struct {
        i32 cycles;
        u8 status_before, result_bit7, vblankskip, nmienable;
    } cases[] = {
        {89341, 0x00, 0x00, 1, 0},                               // flag will not be set at cycle 0, no NMI this frame
        {0, 0x80, 0x80, 0, 0},                                   // flag read as set, NMI suppressed
        {1, 0x80, 0x80, 0, 0},        {2, 0x80, 0x80, 0, 0x80},  // too late to suppress
        {89340, 0x00, 0x00, 0, 0x80},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cycles);
        ppucycles = c.cycles;
        nes->status = c.status_before;
        nes->vblankskip = 0;
        nes->nmienable = 0x80;
        EXPECT_EQ(ppu_read(0x2002) & 0x80, c.result_bit7);
        EXPECT_EQ(nes->vblankskip, c.vblankskip);
        EXPECT_EQ(nes->nmienable, c.nmienable);
        EXPECT_EQ(nes->status & 0x80, 0);
    }
}

TEST_F(PpuIo, SpriteMemoryPort) {
    ppu_write(0x2003, 0xFF);
    ppu_write(0x2004, 0x11);
    EXPECT_EQ(nes->spraddr, 0);
    ppu_write(0x2004, 0x22);
    EXPECT_EQ(nes->sprmem[255], 0x11);
    EXPECT_EQ(nes->sprmem[0], 0x22);
    EXPECT_EQ(ppu_read(0x2004), nes->sprmem[1]);
    EXPECT_EQ(nes->spraddr, 1);
}

TEST_F(PpuIo, DataPortReadsAreBuffered) {
    nes->nametables[0][0] = 0xAB;
    nes->nametables[0][1] = 0xCD;
    nes->readlatch = 0x77;
    setaddr(0x2000);
    EXPECT_EQ(ppu_read(0x2007), 0x77);
    EXPECT_EQ(ppu_read(0x2007), 0xAB);
    EXPECT_EQ(ppu_read(0x2007), 0xCD);
    EXPECT_EQ(nes->scroll, 0x2003u);
}

TEST_F(PpuIo, PaletteReadsComeAtOnceAndTheLatchTakesTheNametableBelow) {
    nes->palram[1] = 0x2A;
    nes->nametables[1][0x301] = 0x99;  // $3F01 is in page 15, the mirror of $2C00 (bank 1 when vertical)
    nes->nametables[0][0] = 0x11;
    setaddr(0x3F01);
    EXPECT_EQ(ppu_read(0x2007), 0x2A);
    setaddr(0x2000);
    EXPECT_EQ(ppu_read(0x2007), 0x99);
    EXPECT_EQ(ppu_read(0x2007), 0x11);
}

TEST_F(PpuIo, PaletteWriteMirroring) {
    struct {
        u16 address;
        u8 value;
        std::vector<int> changed;
    } cases[] = {
        {0x3F10, 0x3D, {0, 4, 8, 12, 16, 20, 24, 28}},
        {0x3F00, 0x21, {0, 4, 8, 12, 16, 20, 24, 28}},
        {0x3FE0, 0x22, {0, 4, 8, 12, 16, 20, 24, 28}},
        {0x3F04, 0x23, {}},
        {0x3F1C, 0x24, {}},
        {0x3F05, 0xC5, {5}},  // stored as written, not masked to six bits
        {0x3F3F, 0x26, {31}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        std::memset(nes->palram, 0xEE, 32);
        setaddr(c.address);
        ppu_write(0x2007, c.value);
        for (int i = 0; i < 32; i++) {
            bool changed = std::find(c.changed.begin(), c.changed.end(), i) != c.changed.end();
            EXPECT_EQ(nes->palram[i], changed ? c.value : 0xEE) << i;
        }
    }
    // A read of an ignored entry returns the backdrop.
    setaddr(0x3F00);
    ppu_write(0x2007, 0x0F);
    setaddr(0x3F04);
    ppu_write(0x2007, 0x30);
    setaddr(0x3F04);
    EXPECT_EQ(ppu_read(0x2007), 0x0F);
}

TEST_F(PpuIo, AddressIncrementAndWrap) {
    ppu_write(0x2000, 0x04);
    setaddr(0x3FF0);
    ppu_write(0x2007, 0x01);
    EXPECT_EQ(nes->scroll, 0x0010u);
    ppu_write(0x2000, 0x00);
    setaddr(0x2001);
    ppu_write(0x2007, 0x42);
    EXPECT_EQ(nes->nametables[0][1], 0x42);
    EXPECT_EQ(nes->scroll, 0x2002u);
    // A read leaves the sum unmasked until the next access.
    setaddr(0x3FFF);
    ppu_read(0x2007);
    EXPECT_EQ(nes->scroll, 0x4000u);
    ppu_read(0x2007);
    EXPECT_EQ(nes->scroll, 0x0001u);
}

TEST_F(PpuIo, A12RisingEdgeOnTheBusCallsTheLineHook) {
    linecalls.clear();
    nes->mapper = &recording_mapper;
    setaddr(0x0FFE);
    ppu_read(0x2007);
    EXPECT_TRUE(linecalls.empty());
    ppu_read(0x2007);  // $0FFF, then the increment puts $1000 on the bus
    ASSERT_EQ(linecalls.size(), 1u);
    EXPECT_EQ(linecalls[0].a, 1000);
    EXPECT_EQ(linecalls[0].b, 0);
    ppu_read(0x2007);
    ppu_read(0x2007);
    EXPECT_EQ(linecalls.size(), 1u);
    // Writes share the bus with reads: still high, no edge.
    setaddr(0x1800);
    ppu_write(0x2007, 0);
    EXPECT_EQ(linecalls.size(), 1u);
    // $2006 puts its address on the bus: going low is no edge, coming back high is one.
    setaddr(0x0800);
    EXPECT_EQ(linecalls.size(), 1u);
    setaddr(0x1800);
    EXPECT_EQ(linecalls.size(), 2u);
    ppu_write(0x2007, 0);
    EXPECT_EQ(linecalls.size(), 2u);
    // No hook, no call and no crash.
    nes->mapper = nullptr;
    setaddr(0x0000);
    ppu_read(0x2007);
    setaddr(0x1000);
    ppu_read(0x2007);
    EXPECT_EQ(linecalls.size(), 2u);
}

// Every pattern byte written through the data port shows at once in the line renderer and in both
// caches, whatever the order and however much of the tile is written.
TEST_F(PpuIo, TileCacheFollowsEveryPatternWrite) {
    struct {
        const char *name;
        std::vector<int> order;  // bytes of the tile in the order they are written
    } cases[] = {
        {"in order", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"reversed", {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"one plane only", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"upper plane first", {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3}},
        {"one row only", {5, 13}},
        {"byte 15 first", {15, 0, 1, 2}},
    };
    const u16 tile = 0x0230;  // tile $23 of the first table
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(pattern, 0, sizeof(pattern));
        std::memset(cache, 0, sizeof(cache));
        std::memset(cache_hflip, 0, sizeof(cache_hflip));
        for (int i : c.order) {
            setaddr(tile + i);
            ppu_write(0x2007, static_cast<u8>(i * 37 + 11));
        }
        u8 want[16], want_hflip[16];
        convert_tile(pattern + tile, want);
        convert_tile_hflip(pattern + tile, want_hflip);
        EXPECT_EQ(std::memcmp(cache + tile, want, 16), 0);
        EXPECT_EQ(std::memcmp(cache_hflip + tile, want_hflip, 16), 0);
        std::memset(nes->nametables[0], 0x23, 0x3C0);
        std::memset(nes->nametables[0] + 0x3C0, 0, 64);
        nes->control0 = 0;
        nes->control1 = 0x0A;
        nes->scrollx = 0;
        for (int y = 0; y < 8; y++) {
            nes->scroll = static_cast<u32>(y) << 12;
            ppu_drawline(screenline);
            for (int x = 0; x < 8; x++) {
                const u8 lo = pattern[tile + y], hi = pattern[tile + 8 + y];
                const int expected = ((lo >> (7 - x)) & 1) | (((hi >> (7 - x)) & 1) << 1);
                ASSERT_EQ(screenline[8 + x], expected) << "row " << y << " column " << x;
            }
        }
    }
    // ppumem_write follows the same rule; a page without caches is left alone.
    nes->cachepages[0] = nullptr;
    ppumem_write(0x000F, 0xFF);
    EXPECT_EQ(pattern[0x0F], 0xFF);
}

TEST_F(PpuIo, UnmappedPagesAreReportedNotTouched) {
    nes->ppureadpages[2] = nes->ppuwritepages[2] = nullptr;
    EXPECT_EQ(ppumem_read(0x0800), 0);
    ppumem_write(0x0800, 1);
    setaddr(0x0BFF);
    ppu_write(0x2007, 1);
    // A read-only page with a write handler sends writes there.
    static u32 seen;
    nes->ppuwritefuncs[2] = [](u32 a, u8 v) { seen = a << 8 | v; };
    setaddr(0x0801);
    ppu_write(0x2007, 0x5C);
    EXPECT_EQ(seen, 0x080100 | 0x5Cu);
}

TEST_F(PpuIo, MirroringCodes) {
    struct {
        int code;
        int banks[4];
    } cases[] = {
        {0, {0, 0, 1, 1}}, {1, {0, 1, 0, 1}}, {2, {0, 0, 0, 0}},  {3, {0, 0, 1, 1}},
        {4, {1, 1, 1, 1}}, {8, {0, 1, 2, 3}}, {99, {0, 0, 1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        ppu_setmirroring(c.code);
        for (int i = 0; i < 4; i++) {
            u8 *bank = nes->nametables[c.banks[i]];
            EXPECT_EQ(nes->ppureadpages[8 + i], bank);
            EXPECT_EQ(nes->ppuwritepages[8 + i], bank);
            EXPECT_EQ(nes->ppureadpages[12 + i], bank);
            EXPECT_EQ(nes->ppuwritepages[12 + i], bank);
        }
    }
}

TEST_F(PpuIo, NametableFromChrRomIsReadOnlyAndStaysInside) {
    rom_t r{};
    std::vector<u8> chr(24 * 1024);
    r.chr = chr.data();
    r.chrsize = static_cast<u32>(chr.size());
    r.chrmask = 0x7FFF;
    nes->rom = &r;
    ppu_setnt_chr(1, 3);
    EXPECT_EQ(nes->ppureadpages[9], chr.data() + 3 * 1024);
    EXPECT_EQ(nes->ppureadpages[13], chr.data() + 3 * 1024);
    EXPECT_EQ(nes->ppuwritepages[9], nullptr);
    ppu_setnt_chr(2, 29);  // past the 24 KB end through the 32 KB mask
    EXPECT_LE(nes->ppureadpages[10] + 1024, chr.data() + chr.size());
    nes->rom = nullptr;
}

TEST_F(PpuIo, ControlOneRebuildsTheDisplayColours) {
    for (int i = 0; i < 32; i++) nes->palram[i] = static_cast<u8>(i + 0x40);  // only the low six bits count
    ppu_write(0x2001, 0xE0);
    EXPECT_EQ(nes->control1, 0xE0);
    for (int i = 0; i < 32; i++) EXPECT_EQ(palette16[i], palettes16[7][i]) << i;
    // Data-port palette writes show at once in the active set (games fade in without touching $2001);
    // raw writes, as reset and state loading make them, wait for the next $2001 write.
    setaddr(0x3F01);
    ppu_write(0x2007, 0x30);
    EXPECT_EQ(palette16[1], palettes16[7][0x30]);
    setaddr(0x3F10);
    ppu_write(0x2007, 0x21);
    for (int i = 0; i < 32; i += 4) EXPECT_EQ(palette16[i], palettes16[7][0x21]) << i;
    setaddr(0x3F04);
    ppu_write(0x2007, 0x05);
    EXPECT_EQ(palette16[4], palettes16[7][0x21]);
    pal_write(2, 0x16);
    EXPECT_EQ(palette16[2], palettes16[7][0x42 & 63]);
    ppu_write(0x2001, 0x00);
    EXPECT_EQ(palette16[1], palettes16[0][0x30]);
    EXPECT_EQ(palette16[2], palettes16[0][0x16]);
}

TEST_F(PpuIo, ResetKeepsRegistersButSetsVblank) {
    nes->control0 = 0x90;
    nes->scroll = 0x1234;
    nes->spraddr = 9;
    nes->status = 0;
    ppu_reset();
    EXPECT_EQ(nes->status, 0x80);
    EXPECT_EQ(nes->spraddr, 0);
    EXPECT_EQ(nes->control0, 0x90);
    EXPECT_EQ(nes->scroll, 0x1234u);
}
}  // namespace
