// MMC3: bank registers, mirroring, four-screen images, and the scanline counter over whole frames.
#include "cart/chips/mmc3.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "cart/board_support.hpp"
#include "cart/cart_support.hpp"
#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"
#include "ppu/event.hpp"

static const size_t K = 1024;

TEST(Mmc3, Mappings) {
    const board_case_t cases[] = {
        {"iNES 4, 256 KB PRG, 128 KB CHR",
         ines_image(16, 16, 4, 0x01),
         {{"power-on",
           {},
           {{'P', 8, 8, 28},
            {'P', 10, 8, 29},
            {'P', 12, 8, 30},
            {'P', 14, 8, 31},
            {'C', 0, 1, 0},
            {'C', 3, 1, 3},
            {'C', 7, 1, 7},
            {'S', 6, 8, 0},
            {'M', 0, 0, 1}}},
          {"PRG registers",
           {{0x8000, 6}, {0x8001, 3}, {0x8000, 7}, {0x8001, 4}},
           {{'P', 8, 8, 3}, {'P', 10, 8, 4}, {'P', 12, 8, 30}, {'P', 14, 8, 31}}},
          {"PRG swap", {{0x8000, 0x46}}, {{'P', 8, 8, 30}, {'P', 10, 8, 4}, {'P', 12, 8, 3}, {'P', 14, 8, 31}}},
          {"2 KB CHR banks drop bit 0",
           {{0x8000, 0}, {0x8001, 0x0B}, {0x8000, 1}, {0x8001, 0x20}},
           {{'C', 0, 1, 10}, {'C', 1, 1, 11}, {'C', 2, 1, 0x20}, {'C', 3, 1, 0x21}}},
          {"1 KB CHR banks",
           {{0x8000, 2}, {0x8001, 0x41}, {0x8000, 5}, {0x8001, 0x7F}},
           {{'C', 4, 1, 0x41}, {'C', 7, 1, 0x7F}}},
          {"CHR inversion",
           {{0x8000, 0x80}},
           {{'C', 0, 1, 0x41}, {'C', 3, 1, 0x7F}, {'C', 4, 1, 10}, {'C', 7, 1, 0x21}}},
          {"horizontal", {{0xA000, 1}}, {{'M', 0, 0, 0}}},
          {"$A001 leaves the RAM on", {{0xA001, 0x00}}, {{'S', 6, 8, 0}}},
          {"PRG register keeps six bits", {{0x8000, 6}, {0x8001, 0xC5}}, {{'P', 8, 8, 5}}}}},
        {"four-screen image ignores $A000",
         ines_image(2, 1, 4, 0x08),
         {{"power-on", {}, {{'M', 0, 0, 8}}}, {"$A000", {{0xA000, 1}}, {{'M', 0, 0, 8}}}}},
        {"CHR RAM banks fold to 8 KB",
         ines_image(2, 0, 4),
         {{"slot 4", {{0x8000, 2}, {0x8001, 0x0D}}, {{'V', 4, 1, 5}, {'V', 0, 1, 0}}}}},
        {"NES-TLROM by name",
         unif_image("NES-TLROM", 128 * K, 128 * K),
         {{"power-on", {}, {{'P', 8, 8, 12}, {'P', 14, 8, 15}, {'C', 5, 1, 5}, {'S', 6, 8, 0}}}}},
    };
    for (const auto &c : cases) run_board_case(c);
}

namespace {

// Drives the line hook as the frame timing does, at the hook's own cycle of a new frame each time (the
// counter's rise may be due before or after the hook), and collects the lines that raised the interrupt.
struct Mmc3Irq : ::testing::Test {
    rom_t *r = nullptr;
    std::vector<int> irqs;
    void SetUp() override {
        r = attach(put_file("mmc3.nes", ines_image(2, 1, 4)));
        nes->control0 = 0x08;  // sprites from $1000, background from $0000: one A12 edge a line
        nes->control1 = 0x18;
        nes->cpu.pending = 0;
    }
    void TearDown() override { detach(r); }
    void line(int l) {
        if (l <= 20) ppucycles = 21 * 341 + 5;  // the vertical blank's lines and the pre-render line
        if (l > 20 && l <= 260) ppucycles = l * 341 + 340;
        nes->mapper->line(l, 341);
        if (nes->cpu.pending & 2) irqs.push_back(l);
        nes->cpu.pending = 0;
    }
    void lines(int from, int to) {
        for (int l = from; l <= to; l++) line(l);
    }
    void frame() {
        ppuframes++;
        lines(0, 20);
        lines(21, 260);
    }
    void w(u16 addr, u8 v) { dead6502_write(addr, v); }
};

}  // namespace

// The pre-render line (20) loads the latch, so latch N fires at frame line 20 + N, then every N + 1 lines.
TEST_F(Mmc3Irq, LatchNFiresAtLine20PlusNThenEveryNPlus1) {
    w(0xC000, 5);
    w(0xE001, 0);
    frame();
    ASSERT_GE(irqs.size(), 2u);
    EXPECT_EQ(irqs[0], 25);
    EXPECT_EQ(irqs[1], 31);
}

TEST_F(Mmc3Irq, LatchZeroFiresOnEveryClock) {
    w(0xC000, 0);
    w(0xE001, 0);
    frame();
    ASSERT_EQ(irqs.size(), 241u);
    EXPECT_EQ(irqs.front(), 20);
    EXPECT_EQ(irqs.back(), 260);
}

TEST_F(Mmc3Irq, CounterRunsWhileDisabledAndDisablingWithdrawsTheRequest) {
    w(0xC000, 10);
    w(0xE001, 0);
    lines(0, 25);  // counter: 10 at line 20, 5 after line 25
    w(0xE000, 0);
    lines(26, 40);  // 0 at line 30 without a request, 10 again at 31, 1 after 40
    EXPECT_TRUE(irqs.empty());
    w(0xE001, 0);
    lines(41, 41);
    EXPECT_EQ(irqs, std::vector<int>{41});
    nes->cpu.pending = 2;
    w(0xE000, 0);
    EXPECT_EQ(nes->cpu.pending & 2, 0);
}

// A12 rises once a line only when sprite and background fetches use different tables (8x16 sprites
// count as the upper table), and only while something is rendered.
TEST_F(Mmc3Irq, LinesClockByThePatternTablesInUse) {
    struct case_t {
        u8 control0, control1;
        bool clocks;
    };
    const case_t cases[] = {{0x08, 0x18, true},  {0x10, 0x18, true},  {0x08, 0x08, true},
                            {0x08, 0x10, true},  {0x08, 0x00, false}, {0x00, 0x18, false},
                            {0x18, 0x18, false}, {0x20, 0x18, true},  {0x30, 0x18, false}};
    for (const case_t &c : cases) {
        nes->control0 = c.control0;
        nes->control1 = c.control1;
        w(0xC001, 0);
        w(0xC000, 2);
        w(0xE001, 0);
        irqs.clear();
        frame();
        EXPECT_EQ(!irqs.empty(), c.clocks) << int(c.control0) << " " << int(c.control1);
    }
}

// With the background from $1000, the pre-render line's first background fetch raises A12 once more, unless
// the CPU left the PPU bus at $1000 or above through vertical blank. Latch 1: the second clock fires.
TEST_F(Mmc3Irq, UpperBackgroundRisesOnceMoreAtThePreRenderLinesFirstFetch) {
    struct case_t {
        u8 control0;
        u8 bus;  // high byte of the address the CPU leaves on the PPU bus before the frame
        int first;
    };
    const case_t cases[] = {{0x08, 0x20, 21}, {0x10, 0x20, 20}, {0x10, 0x10, 21}, {0x10, 0x3F, 21}};
    for (const case_t &c : cases) {
        nes->control0 = c.control0;
        w(0x2006, c.bus);
        w(0x2006, 0);
        w(0xC000, 1);
        w(0xC001, 0);
        w(0xE001, 0);
        nes->cpu.pending = 0;
        irqs.clear();
        frame();
        ASSERT_FALSE(irqs.empty());
        EXPECT_EQ(irqs.front(), c.first) << int(c.control0) << " " << int(c.bus);
        w(0x2006, 0x20);  // the bus below $1000 again for the other tests
        w(0x2006, 0);
    }
}

TEST_F(Mmc3Irq, PseudoLineCountsWithRenderingOffAndOtherLinesDoNot) {
    nes->control1 = 0;
    w(0xC000, 1);
    w(0xE001, 0);
    lines(0, 20);
    line(1000);  // counter 0 -> latch
    line(261);
    line(5000);
    line(1000);
    EXPECT_EQ(irqs, std::vector<int>{1000});
}

TEST_F(Mmc3Irq, StatePayloadRoundTrips) {
    w(0x8000, 6);
    w(0x8001, 3);
    w(0x8000, 5);
    w(0x8001, 6);
    w(0x8000, 0xC0);  // PRG swap and CHR inversion, no register write follows
    w(0xA000, 1);
    w(0xC000, 7);
    w(0xE001, 0);
    lines(0, 23);  // counter 7, 6, 5, 4
    u8 saved[256] = {};
    nes->mapper->state(1, saved);
    // prg[0..1], chr[0..7], command, mirror, sramenabled, irqlatch, irqcounter, irqenabled
    const u8 layout[16] = {3, 61, 0, 1, 2, 3, 4, 5, 6, 6, 0xC0, 1, 1, 7, 4, 1};
    for (int i = 0; i < 16; i++) EXPECT_EQ(saved[i], layout[i]) << i;
    nes_reset(0);
    EXPECT_EQ(cpu_prgbank(12, 8192), 2);
    EXPECT_EQ(ppu_chrbank(3, 1024), 3);
    nes->mapper->state(0, saved);
    EXPECT_EQ(cpu_prgbank(12, 8192), 3);  // prg[0] at $C000 in the swapped mode
    EXPECT_EQ(cpu_prgbank(8, 8192), 2);
    EXPECT_EQ(ppu_chrbank(3, 1024), 6);  // inverted: slot 3 shows chr[7]
    lines(24, 40);
    ASSERT_FALSE(irqs.empty());
    EXPECT_EQ(irqs[0], 27);  // the counter went on from 4
}

namespace {
struct maps_t {
    std::vector<u8 *> pages;
    bool operator==(const maps_t &) const = default;
};
maps_t maps() {
    maps_t m;
    for (int p = 0; p < 16; p++)
        for (u8 *q : {nes->cpu.opreadpages[p], nes->cpu.readpages[p], nes->cpu.writepages[p], nes->ppureadpages[p],
                      nes->ppuwritepages[p], nes->cachepages[p], nes->cachepages_hflip[p]})
            m.pages.push_back(q);
    return m;
}
}  // namespace

// A write maps again only what it changed; after any sequence the maps must equal a full sync's.
TEST(Mmc3, WritesMapAsAFullSync) {
    for (const std::string &image : {ines_image(16, 16, 4, 0x01), ines_image(4, 0, 4), ines_image(2, 1, 4, 0x08)}) {
        rom_t *r = attach(put_file("mmc3.nes", image));
        ASSERT_NE(r, nullptr);
        u32 seed = 12345;
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
        static const u16 ports[] = {0x8000, 0x8001, 0xA000, 0xA001, 0x9FFE, 0xBFFF};
        for (int i = 0; i < 400; i++) {
            const u16 port = ports[next() % std::size(ports)];
            // Few distinct values, so writes often repeat what a register holds.
            const u8 value = static_cast<u8>(port == 0x8000 ? (next() & 0xC7) : (next() & 0x43));
            dead6502_write(port, value);
            const maps_t after = maps();
            mmc3_sync();
            ASSERT_TRUE(after == maps()) << "write " << i << " $" << std::hex << port << " = " << int(value);
        }
        detach(r);
    }
}

namespace {
// A board built on the chip whose sync adds an outer CHR bank held outside the chip, as many multicarts
// do; it relies on its sync running after every bank write, even one that repeats a register's value.
int outer, derived_syncs;
void derived_sync() {
    derived_syncs++;
    mmc3_syncprg(0x0F, 0);
    mmc3_syncchr(0x7F, outer);
}
}  // namespace

TEST(Mmc3, DerivedBoardsGetTheirSyncOnEveryWrite) {
    rom_t *r = attach(put_file("mmc3.nes", ines_image(16, 32, 4)));
    ASSERT_NE(r, nullptr);
    outer = 0;
    mmc3_init(derived_sync);
    dead6502_write(0x8000, 2);
    dead6502_write(0x8001, 5);  // R2 = 5, in slot 4
    // Each of these repeats what the registers hold already.
    const struct {
        u16 addr;
        u8 value;
    } writes[] = {{0x8001, 5}, {0x8000, 2}, {0xA000, 0}, {0xA000, 0}, {0xA001, 0x80}};
    int calls = derived_syncs;
    for (const auto &w : writes) {
        outer = 0x80;  // the outer register moved since the last sync
        dead6502_write(w.addr, w.value);
        EXPECT_EQ(derived_syncs, ++calls) << std::hex << w.addr;
        EXPECT_EQ(ppu_chrbank(4, 1024), 0x85) << std::hex << w.addr;
        outer = 0;
        mmc3_sync();
    }
    detach(r);
}
