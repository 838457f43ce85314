// Other makers' chips: register writes against banks, and their interrupt counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cart/board_support.hpp"
#include "cart/cart_support.hpp"
#include "cart/chips/fme7.hpp"
#include "cart/chips/namco_106.hpp"
#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"
#include "sound/expansion.hpp"
#include "sound/s_N106.hpp"
#include "sound/s_VRC7.hpp"

static const size_t K = 1024;

TEST(MakersBoards, Mappings) {
    const board_case_t cases[] = {
        {"iNES 69 (FME-7)",
         ines_image(16, 32, 69),
         {{"reset",
           {},
           {{'P', 6, 8, 0},
            {'P', 8, 8, 1},
            {'P', 10, 8, 2},
            {'P', 12, 8, 3},
            {'P', 14, 8, 31},
            {'C', 5, 1, 5},
            {'M', 0, 0, 1}}},
          {"banks",
           {{0x8000, 9},
            {0xA000, 7},
            {0x8000, 11},
            {0xA000, 12},
            {0x8000, 3},
            {0xA000, 0x44},
            {0x8000, 12},
            {0xA000, 3}},
           {{'P', 8, 8, 7}, {'P', 12, 8, 12}, {'C', 3, 1, 0x44}, {'M', 0, 0, 4}}},
          {"$6000: battery RAM", {{0x8000, 8}, {0xA000, 0xC0}}, {{'S', 6, 8, 0}}},
          {"$6000: nothing", {{0xA000, 0x40}}, {{'S', 6, 8, -1}, {'P', 6, 8, -1}}},
          {"$6000: ROM bank 5", {{0xA000, 0x05}}, {{'P', 6, 8, 5}, {'S', 6, 8, -1}}}}},
        {"SUNSOFT-FME-7 by name",
         unif_image("SUNSOFT-FME-7", 256 * K, 256 * K),
         {{"", {{0x9FFF, 0x0C}, {0xBFFF, 1}}, {{'M', 0, 0, 0}}}}},
        {"iNES 19 (Namco 163)",
         ines_image(16, 32, 19),
         {{"reset", {}, {{'P', 8, 8, 31}, {'P', 14, 8, 31}, {'S', 6, 8, 0}}},
          {"banks",
           {{0xE000, 0x02}, {0xE800, 0x03}, {0xF000, 0x44}, {0x8800, 0x12}, {0xB800, 0x21}},
           {{'P', 8, 8, 2}, {'P', 10, 8, 3}, {'P', 12, 8, 4}, {'C', 1, 1, 0x12}, {'C', 7, 1, 0x21}}},
          {"CHR register 0xE5: CHR RAM", {{0x9000, 0xE5}}, {{'V', 2, 1, 5}}},
          {"unless prg[1] bit 6", {{0xE800, 0x43}}, {{'C', 2, 1, 0xE5}}},
          {"nametables from console RAM",
           {{0xC000, 0xE0}, {0xC800, 0xE1}, {0xD000, 0xE0}, {0xD800, 0xE1}},
           {{'M', 0, 0, 1}}},
          {"prg[0] bit 6 forces vertical", {{0xC800, 0xE0}, {0xE000, 0x42}}, {{'M', 0, 0, 1}}}}},
        {"iNES 65 (Irem H-3001)",
         ines_image(8, 16, 65),
         {{"reset", {}, {{'P', 8, 8, 0}, {'P', 10, 8, 1}, {'P', 12, 8, 14}, {'P', 14, 8, 15}, {'C', 3, 1, 3}}},
          {"banks",
           {{0x8000, 4}, {0xA000, 5}, {0xC000, 6}, {0xB005, 0x31}, {0x9001, 0x80}},
           {{'P', 8, 8, 4}, {'P', 10, 8, 5}, {'P', 12, 8, 6}, {'C', 5, 1, 0x31}, {'M', 0, 0, 1}}}}},
        {"iNES 90 (J.Y.)",
         ines_image(16, 32, 90),
         {{"mode 0: $6000 = L x 4 + 3, last 32 KB", {{0x8003, 1}}, {{'P', 6, 8, 7}, {'P', 8, 32, 7}}},
          {"mode 2",
           {{0xD000, 0x02}, {0x8000, 3}, {0x8001, 4}, {0x8002, 5}},
           {{'P', 6, 8, 1}, {'P', 8, 8, 3}, {'P', 10, 8, 4}, {'P', 12, 8, 5}, {'P', 14, 8, 31}}},
          {"mode 3 reverses the bank bits", {{0xD000, 0x03}, {0x8000, 0x01}}, {{'P', 8, 8, 0x40 & 31}}},
          {"mode 6: L in the last window", {{0xD000, 0x06}}, {{'P', 14, 8, 1}}},
          {"1 KB CHR with the high byte from $D003",
           {{0xD000, 0x1E}, {0x9002, 0x07}, {0xD003, 0x00}},
           {{'C', 2, 1, 7}}},
          {"4 KB CHR", {{0xD000, 0x0E}, {0x9004, 3}}, {{'C', 4, 4, 3}}},
          {"mirroring", {{0xD001, 1}}, {{'M', 0, 0, 0}}}}},
        {"UNL-Sachen-8259D",
         unif_image("UNL-Sachen-8259D", 128 * K, 128 * K),
         {{"reg[4] = 7, reg[6] = 1: slot 3 gets 0x18 on top",
           {{0x4100, 3}, {0x4101, 5}, {0x4100, 4}, {0x4101, 7}, {0x4100, 6}, {0x4101, 1}},
           {{'C', 3, 1, 0x1D}, {'C', 1, 1, 0x10}, {'C', 4, 4, 31}}},
          {"PRG and mirroring",
           {{0x4100, 5}, {0x4101, 2}, {0x4100, 7}, {0x4101, 2}},
           {{'P', 8, 32, 2}, {'M', 0, 0, 0}}}}},
        {"UNL-Sachen-8259A",
         unif_image("UNL-Sachen-8259A", 128 * K, 128 * K),
         {{"2 KB slots of 4 KB halves", {{0x4100, 1}, {0x4101, 3}}, {{'C', 2, 2, 7}, {'C', 0, 2, 0}}}}},
        {"iNES 41 (Caltron)",
         ines_image(8, 16, 41),
         {{"outer", {{0x6000 + 0x2E, 0}}, {{'P', 8, 32, 6 & 3}, {'C', 0, 8, 4}, {'M', 0, 0, 0}}},
          {"inner CHR while bit 2", {{0x8000, 3}}, {{'C', 0, 8, 7}}},
          {"no inner CHR without bit 2", {{0x6000, 0}, {0x8000, 2}}, {{'C', 0, 8, 3}, {'M', 0, 0, 1}}}}},
        {"iNES 40",
         ines_image(4, 1, 40),
         {{"fixed", {}, {{'P', 6, 8, 6}, {'P', 8, 8, 4}, {'P', 10, 8, 5}, {'P', 14, 8, 7}}},
          {"$C000 bank", {{0xE000, 2}}, {{'P', 12, 8, 2}}}}},
        {"iNES 42",
         ines_image(8, 0, 42),
         {{"reset", {}, {{'P', 8, 32, 3}, {'P', 6, 8, 0}, {'V', 0, 8, 0}}},
          {"banks", {{0xE000, 9}, {0xE001, 8}}, {{'P', 6, 8, 9}, {'M', 0, 0, 0}}}}},
        {"BMC-70in1",
         unif_image("BMC-70in1", 128 * K, 64 * K),
         {{"mode 0", {{0xC002, 0}, {0x8005, 0}}, {{'P', 8, 16, 2}, {'P', 12, 16, 7}, {'C', 0, 8, 5}, {'M', 0, 0, 1}}},
          {"32 KB mode", {{0xC025, 0}}, {{'P', 8, 32, 2}}},
          {"mirroring", {{0x8020, 0}}, {{'M', 0, 0, 0}}}}},
        {"BMC-70in1B",
         unif_image("BMC-70in1B", 512 * K, 0),
         {{"high bank", {{0x8001, 0}, {0xC003, 0}}, {{'P', 8, 16, 11}, {'P', 12, 16, 15}}}}},
    };
    for (const auto &c : cases) run_board_case(c);
}

TEST(MakersBoards, ProtectionReads) {
    rom_t *r = attach(put_file("txc.nes", ines_image(4, 2, 132)));
    ASSERT_NE(r, nullptr);
    dead6502_write(0x4101, 0x05);
    dead6502_write(0x4102, 0x0C);
    EXPECT_EQ(dead6502_read(0x4100), 0x40 | (0x0C ^ 0x05));
    EXPECT_EQ(cpu_prgbank(8, 32 * K), 0);  // the registers map nothing until the latch is written
    dead6502_write(0x8000, 0);
    EXPECT_EQ(cpu_prgbank(8, 32 * K), 1);  // bank 3 folded onto 64 KB
    EXPECT_EQ(ppu_chrbank(0, 8 * K), 0);
    detach(r);

    r = attach(put_file("tca01.nes", ines_image(2, 1, 143)));
    ASSERT_NE(r, nullptr);
    nes->cpu.x = 0xC0;
    EXPECT_EQ(dead6502_read(0x4020), 0xFF);
    EXPECT_EQ(dead6502_read(0x4100), 0xC0 | (~0x4100 & 0x3F));
    EXPECT_EQ(dead6502_read(0x5F05), 0xC0 | (~0x5F05 & 0x3F));
    detach(r);

    r = attach(put_file("jy.nes", ines_image(8, 16, 90)));
    ASSERT_NE(r, nullptr);
    dead6502_write(0x5800, 0x12);
    dead6502_write(0x5801, 0x34);
    EXPECT_EQ(dead6502_read(0x5800), 0xA8);
    EXPECT_EQ(dead6502_read(0x5801), 0x03);
    detach(r);
}

namespace {
struct Counter : ::testing::Test {
    rom_t *r = nullptr;
    void load(int mapper) {
        r = attach(put_file("chip.nes", ines_image(8, 16, mapper)));
        ASSERT_NE(r, nullptr);
        nes->cpu.pending = 0;
    }
    void TearDown() override {
        if (r) detach(r);
    }
    // n calls of the line hook, or with `step` of the chip's count of CPU cycles, 113 at a time.
    std::vector<int> lines(int n, void (*step)(int) = nullptr) {
        std::vector<int> at;
        for (int i = 1; i <= n; i++) {
            if (step)
                step(113);
            else
                nes->mapper->line(21, 341);
            if (nes->cpu.pending & 2) at.push_back(i);
            nes->cpu.pending = 0;
        }
        return at;
    }
    void w(u16 addr, u8 v) { dead6502_write(addr, v); }
};
}  // namespace

// The counter wraps from 0 to 0xFFFF and goes on: one interrupt per wrap, not one per line after zero.
TEST_F(Counter, Fme7CounterWraps) {
    load(69);
    w(0x8000, 14);
    w(0xA000, 200);  // 200 cycles: the wrap comes in the second line of 113
    w(0x8000, 15);
    w(0xA000, 0);
    w(0x8000, 13);
    w(0xA000, 0x81);
    EXPECT_EQ(lines(4, fme7_advance), std::vector<int>({2}));
    // The next wrap is 65536 cycles later: 580 lines on, two of which the first four calls ran already.
    const std::vector<int> next = lines(600, fme7_advance);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0], 578);
    // Counting without the interrupt bit wraps silently; without bit 7 it does not count.
    w(0xA000, 0x80);
    EXPECT_TRUE(lines(600, fme7_advance).empty());
}

TEST_F(Counter, Namco163CountsUpTo8000) {
    load(19);
    w(0x5000, 0x00);
    w(0x5800, 0xFF);  // 0x7F00 and enabled: 256 cycles to go, the third step of 113
    EXPECT_EQ(lines(3, namco_106_advance), std::vector<int>({3}));
    EXPECT_EQ(lines(2), std::vector<int>({1, 2}));  // the line hook holds it until the game rewrites it
    w(0x5800, 0x00);
    EXPECT_TRUE(lines(3).empty());
    EXPECT_TRUE(lines(3, namco_106_advance).empty());
}

TEST_F(Counter, IremCountsLinesFromTwiceTheValue) {
    load(65);
    w(0x9005, 2);  // 4
    w(0x9006, 0);
    EXPECT_EQ(lines(7), std::vector<int>({5}));  // and it disables itself
}

TEST_F(Counter, Mapper40InterruptsAtLine37) {
    load(40);
    w(0xA000, 0);
    std::vector<int> at;
    for (int l = 0; l <= 260; l++) {
        nes->mapper->line(l, 341);
        if (nes->cpu.pending & 2) at.push_back(l);
        nes->cpu.pending = 0;
    }
    EXPECT_EQ(at, std::vector<int>({37}));
    w(0x8000, 0);
    for (int l = 0; l <= 260; l++) nes->mapper->line(l, 341);
    EXPECT_EQ(nes->cpu.pending & 2, 0);
}

// Disabled, the counter stays put instead of passing zero and interrupting on every line.
TEST_F(Counter, Mapper42CountsOnlyWhileEnabled) {
    load(42);
    EXPECT_TRUE(lines(400).empty());
    w(0xE002, 0);
    w(0xE002, 2);
    const std::vector<int> at = lines(210);  // 22768 cycles at 113 a line
    ASSERT_FALSE(at.empty());
    EXPECT_EQ(at[0], 202);
}

TEST_F(Counter, JyCountsDownWithThePrescaler) {
    load(90);
    w(0xC006, 0);
    w(0xC004, 0);     // prescaler 0
    w(0xC005, 1);     // high 1
    w(0xC001, 0x80);  // CPU cycles, counting down
    w(0xC003, 0);
    // 113 ticks a line: the high byte steps from 1 to 0 at tick 1, is found at 0 by the wrap of tick 257
    // (line 3), which interrupts; then it counts on from 255.
    EXPECT_EQ(lines(5), std::vector<int>({3}));
    log_capture cap;
    w(0xC001, 0x82);
    lines(3);
    EXPECT_EQ(cap.text(), "unsupported irq mode\n");
}

// Boards with a sound chip attach it at reset, and a sound register written through any of the board's
// wirings reaches it: a VRC6 pulse set up through the VRC6b wiring (A0 and A1 swapped) sounds.
TEST(MakersBoards, SoundChipsAttachAndHearTheirRegisters) {
    const struct {
        int number;
        u8 chip;
    } rows[] = {{24, EXP_VRC6}, {26, EXP_VRC6}, {85, EXP_VRC7}, {69, EXP_FME7}, {19, EXP_N106}, {5, EXP_MMC5}};
    for (const auto &row : rows) {
        rom_t *r = attach(put_file("chip.nes", ines_image(8, 16, row.number)));
        ASSERT_NE(r, nullptr) << row.number;
        EXPECT_EQ(expsound_attached(), row.chip) << row.number;
        if (row.number == 26) {
            dead6502_write(0x9000, 0x0F);  // constant volume 15
            dead6502_write(0x9002, 0x40);  // $9001 on the chip: period low
            dead6502_write(0x9001, 0x80);  // $9002 on the chip: enable
            i32 lo = 0, hi = 0;
            for (int i = 0; i < 200; i++) {
                const i32 v = expsound_get(112);
                lo = v < lo ? v : lo;
                hi = v > hi ? v : hi;
            }
            EXPECT_GT(hi - lo, 1000) << "the pulse does not sound";
        }
        detach(r);
        EXPECT_EQ(expsound_attached(), 0) << row.number;
    }
}

// The board's ports are the chip's: one RAM, the chip's rule that auto-increment stops at $7F, and the
// RAM the chip plays is what the game reads back and what a state carries. $E000 bit 6 silences the chip.
TEST(MakersBoards, Namco163SoundRamIsTheChips) {
    rom_t *r = attach(put_file("n163.nes", ines_image(8, 16, 19)));
    ASSERT_NE(r, nullptr);
    dead6502_write(0xF800, 0x80 | 0x7E);  // address 0x7E, stepping
    dead6502_write(0x4800, 0x11);
    dead6502_write(0x4800, 0x22);
    dead6502_write(0x4800, 0x33);  // stays at $7F
    EXPECT_EQ(N106sound.ram[0x7E], 0x11);
    EXPECT_EQ(N106sound.ram[0x7F], 0x33);
    EXPECT_EQ(N106sound.ram[0x00], 0x00);
    dead6502_write(0xF800, 0x7F);
    EXPECT_EQ(dead6502_read(0x4800), 0x33);
    EXPECT_EQ(dead6502_read(0x4800), 0x33);  // no step without bit 7
    dead6502_write(0xF800, 0x80 | 0x7E);
    EXPECT_EQ(dead6502_read(0x4800), 0x11);
    EXPECT_EQ(dead6502_read(0x4800), 0x33);
    EXPECT_EQ(dead6502_read(0x4800), 0x33);
    // A state keeps the port and the RAM; what changed since is undone by loading it.
    dead6502_write(0xF800, 0x85);
    u8 data[PAYLOAD_SIZE] = {};
    namco_106_state(1, data);
    dead6502_write(0x4800, 0x99);
    dead6502_write(0xF800, 0x10);
    namco_106_state(0, data);
    EXPECT_EQ(N106sound.ram[0x05], 0x00);
    EXPECT_EQ(N106sound.address, 0x05);
    EXPECT_EQ(N106sound.autoinc, 0x80);
    // One channel of a square wave at full volume: heard, then not with $E000 bit 6.
    auto poke = [](u8 a, u8 v) {
        dead6502_write(0xF800, a);
        dead6502_write(0x4800, v);
    };
    for (u8 b = 0; b < 8; b++) poke(b, b < 4 ? 0xFF : 0x00);
    poke(0x78, 0x00);
    poke(0x7A, 0x10);
    poke(0x7C, 0xF0);  // 16 samples
    poke(0x7E, 0x00);
    poke(0x7F, 0x0F);
    auto swing = [] {
        i32 lo = 0, hi = 0;
        for (int i = 0; i < 400; i++) {
            const i32 v = expsound_get(112);
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
        return hi - lo;
    };
    EXPECT_GT(swing(), 1000);
    dead6502_write(0xE000, 0x40);
    int heard = 0;
    for (int i = 0; i < 400; i++) heard += N106sound_Get(112) != 0;
    EXPECT_EQ(heard, 0);
    dead6502_write(0xE000, 0x00);
    EXPECT_GT(swing(), 1000);
    detach(r);
}

// VRC7 $E000 bit 6 holds the FM part in reset: silent, its registers cleared, its ports ignored until the
// bit is cleared; the mirroring in the same register still works.
TEST(MakersBoards, Vrc7AudioReset) {
    rom_t *r = attach(put_file("vrc7.nes", ines_image(8, 16, 85)));
    ASSERT_NE(r, nullptr);
    auto reg = [](u8 a, u8 v) {
        dead6502_write(0x9010, a);
        dead6502_write(0x9030, v);
    };
    auto swing = [] {
        i32 lo = 0, hi = 0;
        for (int i = 0; i < 800; i++) {
            const i32 v = VRC7sound_Get(112);
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
        return hi - lo;
    };
    reg(0x10, 0x22);
    reg(0x30, 0x30);
    reg(0x20, 0x19);
    EXPECT_GT(swing(), 1000);
    dead6502_write(0xE000, 0x41);
    EXPECT_EQ(swing(), 0);
    EXPECT_EQ(VRC7sound_Core()->regs[0x20], 0);
    reg(0x10, 0x22);  // ignored while held
    reg(0x30, 0x30);
    reg(0x20, 0x19);
    EXPECT_EQ(VRC7sound_Core()->regs[0x20], 0);
    dead6502_write(0xE000, 0x00);
    EXPECT_EQ(swing(), 0) << "the registers stay cleared";
    reg(0x20, 0x19);
    reg(0x30, 0x30);
    reg(0x10, 0x22);
    EXPECT_GT(swing(), 1000);
    detach(r);
}

// On a running machine the FME-7 counter counts on machine time, without a line hook: a small program sets
// it to 10000 and counts the interrupts; the wraps come 10001 and then every 65536 CPU cycles (a frame has
// 29781).
TEST(MakersBoards, Fme7CountsOnMachineTime) {
    std::string img = ines_image(2, 1, 69);
    const u8 program[] = {
        0x78, 0xA9, 0x40,        0x8D, 0x17, 0x40,        // SEI; no frame interrupts from the sound unit
        0xA9, 0x0D, 0x8D,        0x00, 0x80,              // command 13
        0xA9, 0x00, 0x8D,        0x00, 0xA0,              // counting off
        0xA9, 0x0E, 0x8D,        0x00, 0x80, 0xA9, 0x10,  // low byte 0x10
        0x8D, 0x00, 0xA0,        0xA9, 0x0F, 0x8D, 0x00,  //
        0x80, 0xA9, 0x27,        0x8D, 0x00, 0xA0,        // high byte 0x27: 10000
        0xA9, 0x0D, 0x8D,        0x00, 0x80,              // command 13
        0xA9, 0x81, 0x8D,        0x00, 0xA0,              // count, interrupt
        0xA9, 0x00, 0x85,        0x10,                    // count of interrupts in $10
        0x58,                                             // CLI
        0x4C, 0x00, 0xE0 + 0x00,                          // patched below: JMP to itself
    };
    const size_t e000 = 16 + 0x6000;
    std::copy(std::begin(program), std::end(program), img.begin() + e000);
    const u16 loop = static_cast<u16>(0xE000 + sizeof(program) - 3);
    img[e000 + sizeof(program) - 2] = static_cast<char>(loop & 0xFF);
    img[e000 + sizeof(program) - 1] = static_cast<char>(loop >> 8);
    const u8 irq[] = {0xE6, 0x10, 0x40};  // INC $10, RTI: the chip holds nothing, so nothing to acknowledge
    std::copy(std::begin(irq), std::end(irq), img.begin() + 16 + 0x6100);
    img[16 + 0x6200] = 0x40;  // NMI: RTI
    const u8 vectors[] = {0x00, 0xE2, 0x00, 0xE0, 0x00, 0xE1};
    std::copy(std::begin(vectors), std::end(vectors), img.begin() + 16 + 0x7FFA);
    rom_t *r = attach(put_file("fme7run.nes", img));
    ASSERT_NE(r, nullptr);
    const int expected[] = {1, 1, 2, 2};  // after frames 1-4 (29781 cycles each): wraps at about 10k and 75.5k
    for (int f = 0; f < 4; f++) {
        ASSERT_EQ(nes_frame(), 0);
        EXPECT_EQ(nes->ram[0x10], expected[f]) << "frame " << f + 1;
    }
    detach(r);
}
