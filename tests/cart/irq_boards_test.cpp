// Boards with their own interrupt counters: bank registers as rows, and each counter stepped through its hook.
#include <gtest/gtest.h>

#include <vector>

#include "cart/board_support.hpp"
#include "cart/cart_support.hpp"
#include "cart/mapper_ines.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"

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
