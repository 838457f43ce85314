// Konami VRC boards: register writes against banks, the wiring variants, and the shared interrupt counter.
#include <gtest/gtest.h>

#include <vector>

#include "cart/board_support.hpp"
#include "cart/cart_support.hpp"
#include "cart/chips/vrc_irq.hpp"
#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"

static const size_t K = 1024;

TEST(VrcBoards, Mappings) {
    const board_case_t cases[] = {
        {"iNES 75 (VRC1)",
         ines_image(8, 16, 75),
         {{"reset", {}, {{'P', 8, 8, 0}, {'P', 14, 8, 15}, {'C', 0, 4, 0}, {'M', 0, 0, 1}}},
          {"banks",
           {{0x8000, 3}, {0xA000, 4}, {0xD000, 5}, {0xE000, 0x0A}, {0xF000, 0x01}, {0x9000, 0x05}},
           {{'P', 8, 8, 3}, {'P', 10, 8, 4}, {'P', 12, 8, 5}, {'C', 0, 4, 0x0A}, {'C', 4, 4, 0x11}, {'M', 0, 0, 0}}},
          {"high bit kept by a low write", {{0xF000, 0x02}}, {{'C', 4, 4, 0x12}}}}},
        {"iNES 22 (VRC2a): CHR banks in 2 KB steps",
         ines_image(8, 32, 22),
         {{"reset", {}, {{'P', 8, 8, 0}, {'P', 12, 16, 7}, {'M', 0, 0, 1}}},
          {"0x0B maps bank 5", {{0xB000, 0x0B}, {0xB002, 0x00}}, {{'C', 0, 1, 5}}},
          {"odd bank, high nibble", {{0xB001, 0x06}, {0xB003, 0x01}}, {{'C', 1, 1, 0x0B}}},
          {"prg and mirroring",
           {{0x8000, 2}, {0xA000, 5}, {0x9000, 1}},
           {{'P', 8, 8, 2}, {'P', 10, 8, 5}, {'M', 0, 0, 0}}}}},
        {"iNES 23 (VRC2b) with battery RAM",
         ines_image(8, 32, 23),
         {{"reset", {}, {{'S', 6, 8, 0}, {'P', 12, 16, 7}}},
          {"A0 selects the high nibble",
           {{0xC000, 0x04}, {0xC001, 0x01}, {0xC002, 0x03}},
           {{'C', 2, 1, 0x14}, {'C', 3, 1, 0x03}}}}},
        {"iNES 21 (VRC4a/c)",
         ines_image(16, 32, 21),
         {{"reset", {}, {{'P', 8, 8, 0}, {'P', 12, 8, 30}, {'P', 14, 8, 31}, {'S', 6, 8, 0}}},
          {"wiring a", {{0xB000, 3}, {0xB002, 1}, {0xB004, 7}}, {{'C', 0, 1, 0x13}, {'C', 1, 1, 7}}},
          {"wiring c", {{0xB040, 2}, {0xB080, 9}}, {{'C', 0, 1, 0x23}, {'C', 1, 1, 9}}},
          {"swap mode (wiring a's $9004)", {{0xA000, 5}, {0x9004, 2}}, {{'P', 10, 8, 30}, {'P', 12, 8, 5}}},
          {"$9002 is not the swap register", {{0x9002, 0}}, {{'P', 10, 8, 30}, {'P', 12, 8, 5}}},
          {"swap mode off (wiring c's $9080)", {{0x9080, 0}}, {{'P', 10, 8, 5}, {'P', 12, 8, 30}}},
          {"one screen", {{0x9000, 2}}, {{'M', 0, 0, 2}}},
          {"other screen", {{0x9000, 3}}, {{'M', 0, 0, 4}}}}},
        {"iNES 25 (VRC4b/d)",
         ines_image(16, 32, 25),
         {{"wiring b", {{0xD000, 4}, {0xD002, 1}, {0xD001, 6}}, {{'C', 4, 1, 0x14}, {'C', 5, 1, 6}}},
          {"wiring d", {{0xD008, 2}, {0xD004, 8}}, {{'C', 4, 1, 0x24}, {'C', 5, 1, 8}}}}},
        // The high nibble register has a fifth bit: 512 KB of CHR, where VRC2 stops at 256 KB.
        {"iNES 25 with 512 KB of CHR",
         ines_image(16, 64, 25),
         {{"ninth bank bit", {{0xC002, 0x1F}, {0xC000, 5}, {0xC003, 0x11}}, {{'C', 2, 1, 0x1F5}, {'C', 3, 1, 0x110}}},
          {"low nibble keeps it", {{0xC000, 9}}, {{'C', 2, 1, 0x1F9}}}}},
        {"iNES 24 (VRC6a)",
         ines_image(16, 32, 24),
         {{"reset", {}, {{'P', 8, 16, 0}, {'P', 12, 8, 30}, {'P', 14, 8, 31}, {'S', 6, 8, -1}}},
          {"banks",
           {{0x8000, 3}, {0xC000, 9}, {0xD001, 0x21}, {0xE002, 0x42}, {0xB003, 0x04}},
           {{'P', 8, 16, 3}, {'P', 12, 8, 9}, {'C', 1, 1, 0x21}, {'C', 6, 1, 0x42}, {'M', 0, 0, 0}}},
          {"$8001 is not the PRG register", {{0x8001, 5}}, {{'P', 8, 16, 3}}},
          {"single screens", {{0xB003, 0x0C}}, {{'M', 0, 0, 4}}}}},
        {"iNES 26 (VRC6b): A0 and A1 swapped",
         ines_image(16, 32, 26),
         {{"reset", {}, {{'S', 6, 8, 0}}},
          {"$D001 is register 2", {{0xD001, 0x21}, {0xD002, 0x11}}, {{'C', 2, 1, 0x21}, {'C', 1, 1, 0x11}}},
          {"mirroring at $B003", {{0xB003, 0x08}}, {{'M', 0, 0, 2}}}}},
        {"iNES 85 (VRC7)",
         ines_image(16, 32, 85),
         {{"reset", {}, {{'P', 8, 8, 0}, {'P', 10, 8, 30}, {'P', 12, 8, 30}, {'P', 14, 8, 31}, {'S', 6, 8, 0}}},
          {"A3 and A4 both select the second register",
           {{0x8000, 1}, {0x8008, 2}, {0x9000, 3}, {0xA010, 7}, {0xD008, 9}},
           {{'P', 8, 8, 1}, {'P', 10, 8, 2}, {'P', 12, 8, 3}, {'C', 1, 1, 7}, {'C', 7, 1, 9}}},
          {"$9010 goes to the sound chip", {{0x9010, 6}, {0x9030, 6}}, {{'P', 12, 8, 3}}},
          {"mirroring shows at once", {{0xE000, 1}}, {{'M', 0, 0, 0}}}}},
        {"iNES 85 without CHR ROM", ines_image(16, 0, 85), {{"CHR RAM bank & 7", {{0xA000, 0x0B}}, {{'V', 0, 1, 3}}}}},
        {"iNES 73 (VRC3)",
         ines_image(8, 0, 73),
         {{"reset", {}, {{'P', 8, 16, 0}, {'P', 12, 16, 7}, {'V', 0, 8, 0}}},
          {"$F000 = 3", {{0xF000, 0x03}}, {{'P', 8, 16, 3}}}}},
        {"KONAMI-VRC-4C by name",
         unif_image("KONAMI-VRC-4C", 256 * K, 256 * K),
         {{"$B040 is the high nibble", {{0xB000, 1}, {0xB040, 2}}, {{'C', 0, 1, 0x21}}}}},
        {"KONAMI-VRC-4B by name: $B040 is the low nibble",
         unif_image("KONAMI-VRC-4B", 256 * K, 256 * K),
         {{"", {{0xB000, 1}, {0xB040, 2}}, {{'C', 0, 1, 0x02}}}}},
        {"KONAMI-VRC-2A by name",
         unif_image("KONAMI-VRC-2A", 256 * K, 256 * K),
         {{"", {{0xB000, 0x0B}}, {{'C', 0, 1, 5}}}}},
        {"KONAMI-VRC-7A by name",
         unif_image("KONAMI-VRC-7A", 256 * K, 256 * K),
         {{"", {{0x8010, 4}}, {{'P', 10, 8, 4}}}}},
    };
    for (const auto &c : cases) run_board_case(c);
}

// The same logical writes through each VRC4 board's own address lines give the same banks.
TEST(VrcBoards, Vrc4WiringsAgree) {
    struct wiring_row {
        const char *board;
        u16 sub[4];  // the address offsets of sub-registers 0-3 on that board
    } rows[] = {
        {"KONAMI-VRC-4A", {0x0, 0x4, 0x2, 0x6}},    {"KONAMI-VRC-4B", {0x0, 0x1, 0x2, 0x3}},
        {"KONAMI-VRC-4C", {0x0, 0x80, 0x40, 0xC0}}, {"KONAMI-VRC-4D", {0x0, 0x4, 0x8, 0xC}},
        {"KONAMI-VRC-4E", {0x0, 0x8, 0x4, 0xC}},
    };
    for (const auto &r : rows) {
        // Sub-register 0 low nibble of the even bank, 1 low of the odd, 2 high of the even, 3 high of the odd.
        const std::vector<bus_write_t> writes = {
            {static_cast<u16>(0xE000 | r.sub[0]), 0x5}, {static_cast<u16>(0xE000 | r.sub[2]), 0x1},
            {static_cast<u16>(0xE000 | r.sub[1]), 0x9}, {static_cast<u16>(0xE000 | r.sub[3]), 0x2},
            {static_cast<u16>(0x9000 | r.sub[1]), 0x2}, {static_cast<u16>(0x9000 | r.sub[0]), 0x1},
        };
        run_board_case({r.board,
                        unif_image(r.board, 256 * K, 256 * K),
                        {{"", writes, {{'C', 6, 1, 0x15}, {'C', 7, 1, 0x29}, {'P', 10, 8, 30}, {'M', 0, 0, 0}}}}});
    }
}

namespace {

// Drives the line hook as the frame timing does and records which calls raised the interrupt.
struct VrcIrq : ::testing::Test {
    rom_t *r = nullptr;
    void load(int mapper) {
        r = attach(put_file("vrc.nes", ines_image(8, 16, mapper)));
        ASSERT_NE(r, nullptr);
        nes->cpu.pending = 0;
    }
    void TearDown() override {
        if (r) detach(r);
    }
    bool line(int cycles = 341) {
        nes->mapper->line(21, cycles);
        const bool irq = nes->cpu.pending & 2;
        nes->cpu.pending = 0;
        return irq;
    }
    // The calls, counted from 1, that raised the interrupt among the next n.
    std::vector<int> lines(int n, int cycles = 341) {
        std::vector<int> at;
        for (int i = 1; i <= n; i++)
            if (line(cycles)) at.push_back(i);
        return at;
    }
    void w(u16 addr, u8 v) { dead6502_write(addr, v); }
};

}  // namespace

TEST_F(VrcIrq, ScanlineModeWithLatchFD) {
    load(25);
    w(0xF000, 0xD);
    w(0xF002, 0xF);
    w(0xF001, 0x02);
    // The first call leaves the prescaler at 0; then FE, FF, and the fourth interrupts and reloads FD.
    EXPECT_EQ(lines(4), std::vector<int>({4}));
    EXPECT_EQ(lines(6), std::vector<int>({3, 6}));
    // The pseudo-line of the data port brings no cycles and never clocks.
    nes->mapper->line(1000, 0);
    EXPECT_EQ(lines(3), std::vector<int>({3}));
}

TEST_F(VrcIrq, AcknowledgeAndEnableAfterAcknowledge) {
    load(21);
    w(0xF000, 0xE);
    w(0xF002, 0xF);  // latch 0xFE: one interrupt every other line
    w(0xF004, 0x02);
    EXPECT_EQ(lines(4), std::vector<int>({3}));
    w(0xF006, 0);  // acknowledge with bit 0 clear: counting stops
    EXPECT_TRUE(lines(10).empty());
    w(0xF004, 0x03);  // enable, and enable again after acknowledge
    EXPECT_EQ(lines(3), std::vector<int>({3}));
    w(0xF006, 0);  // now the acknowledge keeps it counting
    EXPECT_EQ(lines(2), std::vector<int>({2}));
}

// Cycle mode runs on machine time; the chip's count of CPU cycles is driven here 113 at a time.
TEST_F(VrcIrq, CycleModeCountsCpuCycles) {
    load(24);
    w(0xF000, 0x10);
    w(0xF001, 0x06);
    EXPECT_TRUE(lines(3).empty());  // the line hook leaves cycle mode alone
    auto steps = [](int n) {
        std::vector<int> at;
        for (int i = 1; i <= n; i++) {
            vrcirq_cpu(113);
            if (nes->cpu.pending & 2) at.push_back(i);
            nes->cpu.pending = 0;
        }
        return at;
    };
    // 239 cycles to 0xFF, the 240th interrupts: in the third step of 113.
    EXPECT_EQ(steps(3), std::vector<int>({3}));
    // From 0x10 again after 240 - (339 - 240) = 141 more cycles: the second step on.
    EXPECT_EQ(steps(2), std::vector<int>({2}));
}

TEST_F(VrcIrq, EveryIrqBoardCountsWhicheverWayItWasChosen) {
    for (const char *board : {"KONAMI-VRC-6", "KONAMI-VRC-6A", "KONAMI-VRC-6B", "KONAMI-VRC-7", "KONAMI-VRC-4E"}) {
        SCOPED_TRACE(board);
        rom_t *rom = attach(put_file("vrcname.unf", unif_image(board, 256 * K, 128 * K)));
        ASSERT_NE(rom, nullptr);
        ASSERT_NE(nes->mapper->line, nullptr);
        detach(rom);
    }
    rom_t *rom = attach(put_file("vrc3.unf", unif_image("KONAMI-VRC-3", 128 * K, 0)));
    ASSERT_NE(rom, nullptr);
    EXPECT_NE(nes->mapper->line, nullptr);
    detach(rom);
}

TEST_F(VrcIrq, Vrc3CountsUpToOverflow) {
    load(73);
    // Counter 0xFC00: four calls of 256 overflow it.
    w(0x8000, 0);
    w(0x9000, 0);
    w(0xA000, 0xC);
    w(0xB000, 0xF);
    EXPECT_TRUE(lines(3).empty());  // not enabled yet
    w(0xC000, 2);
    EXPECT_EQ(lines(6), std::vector<int>({4}));  // and it disables itself
}

TEST_F(VrcIrq, Vrc6bSwapsTheInterruptRegisters) {
    load(26);
    w(0xF000, 0xFF);
    w(0xF002, 0x02);  // control on VRC6b
    EXPECT_EQ(lines(2), std::vector<int>({2}));
}

TEST_F(VrcIrq, Vrc7InterruptRegisters) {
    load(85);
    w(0xE008, 0xFF);
    w(0xF000, 0x02);
    EXPECT_EQ(lines(3), std::vector<int>({2, 3}));
    w(0xF010, 0);
    EXPECT_TRUE(lines(3).empty());
}
