// Boards with their own interrupt counters: bank registers as rows, and each counter stepped through its hook.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cart/board_support.hpp"
#include "cart/cart_support.hpp"
#include "cart/mapper_ines.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"
#include "machine/scheduler.hpp"
#include "ppu/event.hpp"

TEST(IrqBoards, Mappings) {
    const board_case_t cases[] = {
        {"iNES 18",
         ines_image(16, 32, 18),
         {{"nibbles",
           {{0x8000, 5}, {0x8001, 1}, {0x9000, 2}, {0xA002, 3}, {0xA003, 0}, {0xF002, 1}},
           {{'P', 8, 8, 21}, {'P', 12, 8, 2}, {'P', 14, 8, 31}, {'C', 1, 1, 3}, {'M', 0, 0, 1}}}}},
        // $A000 is mapped at once, like $8000; the swap puts the second-last bank at $8000.
        {"iNES 27",
         ines_image(16, 32, 27),
         {{"$A000", {{0xA000, 7}}, {{'P', 10, 8, 7}, {'P', 8, 8, 0}, {'P', 12, 8, 30}, {'P', 14, 8, 31}}},
          {"swap", {{0x8000, 4}, {0x9002, 2}}, {{'P', 8, 8, 30}, {'P', 12, 8, 4}}},
          {"CHR nibbles map at once", {{0xB001, 5}, {0xB000, 1}}, {{'C', 0, 1, 21}}},
          {"mirroring", {{0x9000, 1}}, {{'M', 0, 0, 0}}}}},
        {"iNES 50",
         ines_image(8, 1, 50),
         {{"reset", {}, {{'P', 6, 8, 15}, {'P', 8, 8, 8}, {'P', 10, 8, 9}, {'P', 12, 8, 0}, {'P', 14, 8, 11}}},
          {"scrambled bank", {{0x4020, 3}}, {{'P', 12, 8, 5}}}}},
        // Tengen RAMBO-1: R6, R7, R15 in three windows, R0/R1 as 2 KB banks until bit 5 brings R8, R9.
        {"iNES 64",
         ines_image(16, 32, 64),
         {{"PRG",
           {{0x8000, 6}, {0x8001, 5}, {0x8000, 7}, {0x8001, 6}, {0x8000, 15}, {0x8001, 7}},
           {{'P', 8, 8, 5}, {'P', 10, 8, 6}, {'P', 12, 8, 7}, {'P', 14, 8, 31}}},
          {"PRG swap", {{0x8000, 0x40}}, {{'P', 8, 8, 7}, {'P', 10, 8, 5}, {'P', 12, 8, 6}, {'P', 14, 8, 31}}},
          {"2 KB CHR",
           {{0x8000, 0}, {0x8001, 0x11}, {0x8000, 1}, {0x8001, 0x21}, {0x8000, 2}, {0x8001, 9}},
           {{'C', 0, 1, 0x10}, {'C', 1, 1, 0x11}, {'C', 2, 1, 0x20}, {'C', 3, 1, 0x21}, {'C', 4, 1, 9}}},
          {"1 KB CHR",
           {{0x8000, 0x28}, {0x8001, 0x33}, {0x8000, 0x29}, {0x8001, 0x44}},
           {{'C', 0, 1, 0x11}, {'C', 1, 1, 0x33}, {'C', 2, 1, 0x21}, {'C', 3, 1, 0x44}}},
          {"inverted",
           {{0x8000, 0xA0}},
           {{'C', 4, 1, 0x11}, {'C', 5, 1, 0x33}, {'C', 6, 1, 0x21}, {'C', 7, 1, 0x44}, {'C', 0, 1, 9}}},
          {"inverted, 2 KB", {{0x8000, 0x80}}, {{'C', 4, 1, 0x10}, {'C', 5, 1, 0x11}, {'C', 7, 1, 0x21}}},
          {"horizontal", {{0xA000, 1}}, {{'M', 0, 0, 0}}},
          {"vertical", {{0xA000, 0}}, {{'M', 0, 0, 1}}}}},
        {"iNES 67",
         ines_image(8, 16, 67),
         {{"banks",
           {{0x8800, 3}, {0xF800, 2}, {0xE800, 3}},
           {{'C', 0, 2, 3}, {'P', 8, 16, 2}, {'P', 12, 16, 7}, {'M', 0, 0, 4}}}}},
        {"iNES 68",
         ines_image(8, 16, 68),
         {{"banks",
           {{0x8000, 3}, {0xF000, 2}, {0xE000, 1}},
           {{'C', 0, 2, 3}, {'P', 8, 16, 2}, {'M', 0, 0, 0}, {'S', 6, 8, 0}}},
          {"nametables from CHR ROM",
           {{0xC000, 5}, {0xD000, 6}, {0xE000, 0x11}},
           {{'C', 8, 1, 5}, {'C', 9, 1, 5}, {'C', 10, 1, 6}}}}},
        {"iNES 254",
         ines_image(8, 16, 254),
         {{"banks",
           {{0x8000, 3}, {0xE000, 5}, {0xE001, 8}},
           {{'C', 0, 8, 3}, {'P', 6, 8, 5}, {'P', 8, 32, 3}, {'M', 0, 0, 0}}}}},
    };
    for (const auto &c : cases) run_board_case(c);
}

// Each row: the writes that arm a counter, then how many line calls pass quietly before the one that raises.
TEST(IrqBoards, Counters) {
    const struct {
        const char *name;
        int mapper;
        std::vector<bus_write_t> writes;
        int quiet;
    } rows[] = {
        {"iNES 18, 226 cycles", 18, {{0xE000, 2}, {0xE001, 0x0E}, {0xF000, 0}, {0xF001, 1}}, 2},
        {"iNES 27, latch 0xFE", 27, {{0xF000, 0x0E}, {0xF001, 0x0F}, {0xF002, 2}}, 2},
        {"iNES 50 at line 41", 50, {{0x4120, 1}}, 41},
        {"iNES 67, 226 cycles", 67, {{0xC800, 0}, {0xC800, 0xE2}, {0xD800, 0x10}}, 2},
        {"iNES 254, 0x6000 cycles", 254, {{0xE002, 0}, {0xE002, 2}}, 215},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        rom_t *rom = attach(put_file("irq.nes", ines_image(8, 16, r.mapper)));
        ASSERT_NE(rom, nullptr);
        for (const bus_write_t &w : r.writes) dead6502_write(w.addr, w.value);
        nes->cpu.pending = 0;
        for (int i = 0; i < r.quiet; i++) nes->mapper->line(i, 341);
        EXPECT_EQ(nes->cpu.pending & 2, 0);
        nes->mapper->line(r.quiet, 341);
        EXPECT_EQ(nes->cpu.pending & 2, 2);
        detach(rom);
    }
}

// After reset the counter of iNES 18 sits at 0 and disabled; it must not raise until the game enables it.
TEST(IrqBoards, Mapper18QuietWhileDisabled) {
    rom_t *rom = attach(put_file("m18.nes", ines_image(8, 16, 18)));
    ASSERT_NE(rom, nullptr);
    nes->cpu.pending = 0;
    for (int line = 0; line < 262; line++) nes->mapper->line(line, 341);
    EXPECT_EQ(nes->cpu.pending & 2, 0);
    detach(rom);
}

// RAMBO-1's scanline mode counts PPU A12 rises as the MMC3 does: one per rendered line (the pre-render
// line included) when sprites and background fetch from different tables, and one per $2006/$2007 edge.
// A reload loads latch + 1; the clock that finds 1 raises, so latch 3 raises on the fifth clock and then
// every fifth.
TEST(IrqBoards, RamboScanlineMode) {
    rom_t *rom = attach(put_file("m64.nes", ines_image(8, 16, 64)));
    ASSERT_NE(rom, nullptr);
    nes->control0 = 0x08;  // sprites from $1000
    nes->control1 = 0x18;
    for (bus_write_t w : {bus_write_t{0xC000, 3}, {0xC001, 0}, {0xE001, 0}}) dead6502_write(w.addr, w.value);
    nes->cpu.pending = 0;
    for (int line = 0; line < 20; line++) nes->mapper->line(line, 341);  // the burst of the pre-render line
    for (int line = 20; line < 24; line++) nes->mapper->line(line, 341);
    EXPECT_EQ(nes->cpu.pending & 2, 0);
    nes->mapper->line(24, 341);
    EXPECT_EQ(nes->cpu.pending & 2, 2);
    nes->cpu.pending = 0;
    for (int i = 0; i < 4; i++) nes->mapper->line(1000, 0);
    EXPECT_EQ(nes->cpu.pending & 2, 0);
    nes->mapper->line(1000, 0);
    EXPECT_EQ(nes->cpu.pending & 2, 2);
    // Both layers from one table: no rises, nothing counts.
    nes->control0 = 0x18;
    nes->cpu.pending = 0;
    for (int line = 20; line < 261; line++) nes->mapper->line(line, 341);
    EXPECT_EQ(nes->cpu.pending & 2, 0);
    // $E000 takes back a request not yet taken and keeps further ones away.
    nes->control0 = 0x08;
    for (int line = 20; line < 30; line++) nes->mapper->line(line, 341);
    EXPECT_EQ(nes->cpu.pending & 2, 2);
    dead6502_write(0xE000, 0);
    EXPECT_EQ(nes->cpu.pending & 2, 0);
    for (int line = 20; line < 261; line++) nes->mapper->line(line, 341);
    EXPECT_EQ(nes->cpu.pending & 2, 0);
    detach(rom);
}

namespace {
// Sets up a JMP-to-itself loop in RAM (3 cycles a step, I set so a request stays pending).
void idle_loop() {
    const u8 loop[] = {0x4C, 0x00, 0x00};
    std::memcpy(nes->ram, loop, sizeof loop);
    nes->cpu.pc = 0;
    nes->cpu.p |= 0x04;
    dead6502_write(0x4017, 0x40);  // the sound unit's frame interrupt off
    nes->cpu.pending = 0;
}

// Single steps until the board asks for an IRQ; the CPU cycles that took, or -1 after `limit`.
long cycles_to_irq(long limit = 100000) {
    idle_loop();
    const u64 start = sched_cycle();
    while (!(nes->cpu.pending & 2)) {
        if (sched_cycle() - start > static_cast<u64>(limit)) return -1;
        EXPECT_EQ(ppu_event_step(), 0);
    }
    return static_cast<long>(sched_cycle() - start);
}
}  // namespace

// The cycle mode clocks every fourth CPU cycle on machine time, through the scheduler, with rendering off.
TEST(IrqBoards, RamboCycleMode) {
    rom_t *rom = attach(put_file("m64.nes", ines_image(8, 16, 64)));
    ASSERT_NE(rom, nullptr);
    nes->control1 = 0;
    idle_loop();
    // Latch 3: the fifth clock raises, 20 cycles after the mode write; then every fifth clock, 20 cycles on.
    for (bus_write_t w : {bus_write_t{0xC000, 3}, {0xC001, 1}, {0xE001, 0}}) dead6502_write(w.addr, w.value);
    // Each is noticed at the end of the 3-cycle instruction that reaches it, counted from an instruction's end.
    const long first = cycles_to_irq();
    EXPECT_GE(first, 18);
    EXPECT_LE(first, 25);
    const long second = cycles_to_irq();
    EXPECT_GE(second, 17);
    EXPECT_LE(second, 23);
    // A state taken mid-round resumes the same round after a reset.
    for (int i = 0; i < 3; i++) ppu_event_step();
    u8 payload[256] = {};
    nes->mapper->state(1, payload);
    const long left = cycles_to_irq();
    nes_reset(1);
    nes->mapper->state(0, payload);
    EXPECT_EQ(cycles_to_irq(), left);
    // Disabled, the count goes on quietly for a long while; enabled again, it raises within a round.
    dead6502_write(0xE000, 0);
    EXPECT_EQ(cycles_to_irq(30000), -1);
    dead6502_write(0xE001, 0);
    const long again = cycles_to_irq();
    EXPECT_GE(again, 0);
    EXPECT_LE(again, 25);
    // Back to the scanline mode: machine time no longer counts.
    dead6502_write(0xC001, 0);
    EXPECT_EQ(cycles_to_irq(30000), -1);
    detach(rom);
}

// A long quiet span of the cycle mode is counted by whole rounds skipped at once: it must leave the counter
// where clocking it one step at a time does, including a counter left above a lowered latch.
TEST(IrqBoards, RamboLongSpanMatchesStepByStep) {
    for (u8 latch : {u8{3}, u8{200}, u8{255}}) {
        SCOPED_TRACE(int(latch));
        u8 result[2][256] = {};
        for (int stepwise = 0; stepwise < 2; stepwise++) {
            rom_t *rom = attach(put_file("m64.nes", ines_image(8, 16, 64)));
            ASSERT_NE(rom, nullptr);
            idle_loop();
            // A write made between steps counts from the end of the last instruction run: both runs start
            // after the same one.
            ppu_event_step();
            for (bus_write_t w : {bus_write_t{0xC000, 200}, {0xC001, 1}, {0xE000, 0}}) dead6502_write(w.addr, w.value);
            for (int i = 0; i < 40; i++) ppu_event_step();
            dead6502_write(0xC000, latch);
            for (int i = 0; i < 3000; i++) {
                ppu_event_step();
                if (stepwise) nes->mapper->state(1, result[1]);  // brings the count up to now
            }
            nes->mapper->state(1, result[stepwise]);
            detach(rom);
        }
        EXPECT_EQ(result[0][17], result[1][17]) << "counter";
        EXPECT_EQ(result[0][18], result[1][18]) << "prescaler";
        EXPECT_EQ(result[0][13], result[1][13]) << "reload";
    }
}
