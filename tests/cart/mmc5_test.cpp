// MMC5: CHR modes and sets, the extra RAM and fill mode, the scanline IRQ, the multiplier, and the
// extended-attribute background against a slow pixel-by-pixel twin.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cart/board_support.hpp"
#include "cart/cart_support.hpp"
#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"
#include "ppu/draw.hpp"
#include "ppu/io.hpp"

TEST(Mmc5Board, ChrModesAndSets) {
    run_board_case({"iNES 5, 512 KB CHR",
                    ines_image(8, 64, 5),
                    {{"1 KB mode, sprite set",
                      {{0x5101, 3}, {0x5120, 10}, {0x5121, 11}, {0x5126, 16}, {0x5127, 17}},
                      {{'C', 0, 1, 10}, {'C', 1, 1, 11}, {'C', 6, 1, 16}, {'C', 7, 1, 17}}},
                     {"background set written last: it shows in both halves",
                      {{0x5128, 20}, {0x5129, 21}, {0x512A, 22}, {0x512B, 23}},
                      {{'C', 0, 1, 20}, {'C', 3, 1, 23}, {'C', 4, 1, 20}, {'C', 7, 1, 23}}},
                     {"8 KB mode", {{0x5101, 0}}, {{'C', 0, 8, 23}}},
                     {"4 KB mode", {{0x5101, 1}}, {{'C', 0, 4, 23}, {'C', 4, 4, 23}}},
                     {"2 KB mode", {{0x5101, 2}}, {{'C', 0, 2, 21}, {'C', 2, 2, 23}, {'C', 4, 2, 21}, {'C', 6, 2, 23}}},
                     {"sprite set written last", {{0x5127, 5}}, {{'C', 0, 2, 11}, {'C', 6, 2, 5}}},
                     {"upper bits from $5130 at the time of the write",
                      {{0x5101, 3}, {0x5130, 1}, {0x5120, 2}, {0x5130, 0}},
                      {{'C', 0, 1, 0x102}}},
                     {"8x16 sprites: the sprite set stays mapped between lines",
                      {{0x2000, 0x20}, {0x512B, 9}},
                      {{'C', 0, 1, 0x102}, {'C', 7, 1, 5}}}}});
}

namespace {
struct Mmc5 : ::testing::Test {
    rom_t *r = nullptr;
    void SetUp() override {
        r = attach(put_file("mmc5.nes", ines_image(8, 32, 5)));
        ASSERT_NE(r, nullptr);
        nes->cpu.pending = 0;
    }
    void TearDown() override { detach(r); }
    void w(u16 addr, u8 v) { dead6502_write(addr, v); }
    u8 rd(u16 addr) { return dead6502_read(addr); }
};
}  // namespace

TEST_F(Mmc5, ExtraRamModes) {
    w(0x5104, 2);
    w(0x5C00, 0x42);
    w(0x5FFF, 0x17);
    EXPECT_EQ(rd(0x5C00), 0x42);
    EXPECT_EQ(rd(0x5FFF), 0x17);
    w(0x5104, 3);  // read only
    w(0x5C00, 0x99);
    EXPECT_EQ(rd(0x5C00), 0x42);
    w(0x5104, 0);  // a nametable: not readable, and outside the picture a write stores zero
    EXPECT_NE(rd(0x5C00), 0x42);
    w(0x5C00, 0x99);
    w(0x5104, 2);
    EXPECT_EQ(rd(0x5C00), 0x00);
}

TEST_F(Mmc5, NametableSources) {
    w(0x5104, 0);
    w(0x5105, 0xE4);  // CIRAM 0, CIRAM 1, extra RAM, fill
    w(0x5106, 0x33);
    w(0x5107, 2);
    ppumem_write(0x2000, 0x11);
    ppumem_write(0x2400, 0x22);
    ppumem_write(0x2800, 0x44);  // into the extra RAM
    ppumem_write(0x2C00, 0x55);  // the fill nametable ignores writes
    EXPECT_EQ(nes->nametables[0][0], 0x11);
    EXPECT_EQ(nes->nametables[1][0], 0x22);
    EXPECT_EQ(ppumem_read(0x2800), 0x44);
    EXPECT_EQ(ppumem_read(0x2C00), 0x33);
    EXPECT_EQ(ppumem_read(0x2FC0), 0xAA);
    w(0x5104, 2);
    EXPECT_EQ(rd(0x5C00), 0x44);
    w(0x5105, 0x00);  // all on CIRAM 0
    EXPECT_EQ(ppumem_read(0x2C00), 0x11);
}

TEST_F(Mmc5, ScanlineIrqAndInFrameFlag) {
    nes->control1 = 0x18;
    w(0x5203, 3);
    w(0x5204, 0x80);
    std::vector<int> irqs;
    for (int l = 0; l <= 260; l++) {
        nes->mapper->line(l, 341);
        if (nes->cpu.pending & 2) irqs.push_back(l);
        nes->cpu.pending = 0;
        if (l == 30) {
            EXPECT_EQ(rd(0x5204), 0xC0);  // pending and in frame; the read acknowledges
            EXPECT_EQ(rd(0x5204), 0x40);
        }
    }
    // Target 3 interrupts as visible line 3 starts: the end of line 2 is line call 23.
    EXPECT_EQ(irqs, std::vector<int>({23}));
    EXPECT_EQ(rd(0x5204), 0x00);  // out of the picture
    // Rendering off: no frame, no counting.
    nes->control1 = 0;
    for (int l = 0; l <= 260; l++) nes->mapper->line(l, 341);
    EXPECT_EQ(nes->cpu.pending & 2, 0);
    EXPECT_EQ(rd(0x5204), 0x00);
}

TEST_F(Mmc5, Multiplier) {
    w(0x5205, 0x12);
    w(0x5206, 0x34);
    EXPECT_EQ(rd(0x5205), 0xA8);
    EXPECT_EQ(rd(0x5206), 0x03);
}

// Every pixel of a line in extended-attribute mode, against the raw CHR bytes.
TEST_F(Mmc5, ExtendedAttributesMatchASlowTwin) {
    w(0x5104, 1);
    w(0x5105, 0x44);  // vertical: CIRAM 0, 1, 0, 1
    w(0x5130, 0);
    nes->control1 = 0x08;
    for (int i = 0; i < 960; i++) {
        nes->nametables[0][i] = static_cast<u8>(i * 37 + 5);
        nes->nametables[1][i] = static_cast<u8>(i * 11 + 3);
        nes->nametables[2][i] = static_cast<u8>(i * 53 + 1);  // the extra RAM: bank and palette per cell
    }
    const rom_t *rom = nes->rom;
    for (u32 scroll : {0x0000u, 0x3045u, 0x7C5Fu, 0x641Fu}) {
        for (u8 fine : {0, 3, 7}) {
            nes->scroll = scroll;
            nes->scrollx = fine;
            u8 line[4608];
            std::memset(line, 0xEE, sizeof(line));
            ppu_drawline(line);
            const int finey = (scroll >> 12) & 7;
            for (int px = 0; px < 256; px++) {
                const int col = (px + fine) >> 3, bit = 7 - ((px + fine) & 7);
                const u32 x = ((scroll & 0x1F) + col) & 31;
                const int nt = ((scroll >> 10) & 1) ^ ((((scroll & 0x1F) + col) >> 5) & 1);
                const u32 cell = (scroll & 0x3E0) + x;
                const u8 t = nes->nametables[nt][cell];
                const u8 a = nes->nametables[2][cell];
                const u32 addr = (((a & 0x3Fu) << 12) + t * 16u + finey) % rom->chrsize;
                const u8 lo = rom->chr[addr], hi = rom->chr[addr + 8];
                const int c = ((lo >> bit) & 1) | (((hi >> bit) & 1) << 1);
                ASSERT_EQ(line[8 + px], c | ((a >> 6) << 2)) << "pixel " << px << " scroll " << std::hex << scroll;
            }
        }
    }
}

// The split region (here the columns left of 10, then right of 20) against the same kind of slow twin.
TEST_F(Mmc5, SplitRegionMatchesASlowTwin) {
    w(0x5104, 0);
    w(0x5105, 0x44);
    w(0x5201, 37);  // the split's own vertical scroll
    w(0x5202, 5);   // and its 4 KB pattern bank
    nes->control0 = 0;
    nes->control1 = 0x08;
    for (int i = 0; i < 1024; i++) {
        nes->nametables[0][i] = static_cast<u8>(i * 37 + 5);
        nes->nametables[1][i] = static_cast<u8>(i * 11 + 3);
        nes->nametables[2][i] = static_cast<u8>(i * 53 + 1);
    }
    const rom_t *rom = nes->rom;
    for (u8 split : {0x8A, 0xD4}) {
        w(0x5200, split);
        for (int scanline : {0, 77, 220}) {
            nes->scanline = scanline;
            const u32 scroll = 0x3045;
            const u8 fine = 3;
            nes->scroll = scroll;
            nes->scrollx = fine;
            u8 line[4608];
            ppu_drawline(line);
            for (int px = 0; px < 256; px++) {
                const int m = (px + fine) >> 3, bit = 7 - ((px + fine) & 7);
                const bool in = (split & 0x40) ? m >= (split & 0x1F) : m < (split & 0x1F);
                u32 addr;
                int palette;
                if (in) {
                    const int y = (37 + scanline) % 240, col = m & 31;
                    const u8 *ex = nes->nametables[2];
                    addr = (5u << 12) + ex[(y / 8) * 32 + col] * 16u + (y & 7);
                    const int a = ex[0x3C0 + (y / 32) * 8 + col / 4];
                    palette = (a >> ((((y / 16) & 1) * 4) + ((col / 2) & 1) * 2)) & 3;
                } else {
                    const u32 x = ((scroll & 0x1F) + m) & 31, cy = (scroll >> 5) & 31;
                    const int nt = ((scroll >> 10) & 1) ^ ((((scroll & 0x1F) + m) >> 5) & 1);
                    addr = nes->nametables[nt][cy * 32 + x] * 16u + ((scroll >> 12) & 7);
                    const int a = nes->nametables[nt][0x3C0 + (cy / 4) * 8 + x / 4];
                    palette = (a >> (((cy / 2) & 1) * 4 + ((x / 2) & 1) * 2)) & 3;
                }
                const u8 lo = rom->chr[addr % rom->chrsize], hi = rom->chr[(addr + 8) % rom->chrsize];
                const int c = ((lo >> bit) & 1) | (((hi >> bit) & 1) << 1);
                ASSERT_EQ(line[8 + px], c | (palette << 2)) << "pixel " << px << " line " << scanline;
            }
        }
    }
}

// A CHR register write maps only the windows it feeds, and the sets swap in by copies kept from earlier;
// after any sequence of writes and drawn lines the pages equal a full sync's (a state load maps again).
TEST_F(Mmc5, ChrWritesMapAsAFullSync) {
    u32 seed = 4242;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
    nes->control1 = 0x08;
    for (int i = 0; i < 800; i++) {
        const int pick = static_cast<int>(next() % 17);
        u8 line[4608];
        if (pick < 12)
            w(static_cast<u16>(0x5120 + pick), static_cast<u8>(next()));
        else if (pick == 12)
            w(0x5101, static_cast<u8>(next() & 3));
        else if (pick == 13)
            w(0x5130, static_cast<u8>(next() & 3));
        else if (pick == 14)
            w(0x2000, static_cast<u8>(next() & 0x20));
        else
            ppu_drawline(line);
        u8 *pages[16];
        for (int p = 0; p < 8; p++) pages[p] = nes->ppureadpages[p], pages[8 + p] = nes->cachepages[p];
        u8 payload[256];
        nes->mapper->state(1, payload);
        nes->mapper->state(0, payload);
        for (int p = 0; p < 8; p++) {
            ASSERT_EQ(pages[p], nes->ppureadpages[p]) << "write " << i << " page " << p;
            ASSERT_EQ(pages[8 + p], nes->cachepages[p]) << "write " << i << " page " << p;
        }
    }
}

// PRG RAM takes writes only while $5102 = 2 and $5103 = 1, at $6000 and wherever a PRG window maps RAM;
// the power-on values protect it.
TEST_F(Mmc5, RamWriteProtection) {
    w(0x5100, 3);
    w(0x5113, 0);
    w(0x5114, 1);  // RAM bank 1 at $8000
    const struct {
        u8 r5102, r5103;
        bool writable;
    } rows[] = {{0, 0, false}, {2, 0, false}, {0, 1, false}, {2, 1, true}, {3, 1, false}, {2, 2, false}, {6, 5, true}};
    u8 value = 1;
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << "$5102 = " << int(row.r5102) << ", $5103 = " << int(row.r5103));
        w(0x5102, row.r5102);
        w(0x5103, row.r5103);
        const u8 before6 = rd(0x6123), before8 = rd(0x8123);
        w(0x6123, value);
        w(0x8123, static_cast<u8>(value + 1));
        EXPECT_EQ(rd(0x6123), row.writable ? value : before6);
        EXPECT_EQ(rd(0x8123), row.writable ? static_cast<u8>(value + 1) : before8);
        value = static_cast<u8>(value + 2);
    }
    // Bank switches keep the protection.
    w(0x5102, 0);
    w(0x5113, 1);
    const u8 kept = rd(0x6123);
    w(0x6123, static_cast<u8>(kept + 1));
    EXPECT_EQ(rd(0x6123), kept);
}

// With 8x16 sprites the data port reaches the pattern tables through the sprite set, whichever set was
// written last; with 8x8 sprites through the set written last.
TEST_F(Mmc5, DataPortUsesTheSpriteSetIn8x16Mode) {
    w(0x5101, 0);  // 8 KB sets
    w(0x5127, 1);  // sprite set: bank 1
    w(0x512B, 2);  // background set: bank 2, written last
    auto read_chr = [&](u16 addr) {
        rd(0x2002);
        w(0x2006, static_cast<u8>(addr >> 8));
        w(0x2006, static_cast<u8>(addr));
        rd(0x2007);  // the read buffer's first fill
        return rd(0x2007);
    };
    const u8 *chr = r->chr;
    w(0x2000, 0x00);
    EXPECT_EQ(read_chr(0x0123), chr[2 * 8192 + 0x123]);
    w(0x2000, 0x20);
    EXPECT_EQ(read_chr(0x0123), chr[1 * 8192 + 0x123]);
    EXPECT_EQ(read_chr(0x1456), chr[1 * 8192 + 0x1456]);
}

// States from before the chip kept its registers carry an empty payload: loading one keeps the chip as it
// is. A payload of today brings the registers back, the RAM protection included.
TEST_F(Mmc5, OlderEmptyPayloadsChangeNothing) {
    w(0x5100, 3);
    w(0x5114, 0x85);
    w(0x5102, 2);
    w(0x5103, 1);
    const u8 *at8000 = nes->cpu.readpages[8];
    u8 empty[256] = {};
    nes->mapper->state(0, empty);
    EXPECT_EQ(nes->cpu.readpages[8], at8000);
    u8 payload[256] = {};
    nes->mapper->state(1, payload);
    nes_reset(1);
    EXPECT_NE(nes->cpu.readpages[8], at8000);
    nes->mapper->state(0, payload);
    EXPECT_EQ(nes->cpu.readpages[8], at8000);
    w(0x6010, 0x77);
    EXPECT_EQ(rd(0x6010), 0x77);
}
