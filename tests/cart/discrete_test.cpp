// Discrete latch boards and address-decoding multicarts: register writes against the banks they map.
#include <gtest/gtest.h>

#include "cart/board_support.hpp"
#include "cart/cart_support.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"

static const size_t K = 1024;

// Some of these boards take the bank from the data written, others from the address it is written
// to. For the latter the value in the row is 0 and the address carries everything, as for iNES 58,
// 61, 201, 225 and 231; iNES 62 uses both.
TEST(LatchBoards, Mappings) {
    // iNES 58 at $80C5: the low three address bits give PRG 5, bits 3-5 CHR 0, and bit 6 selects
    // 16 KB mode. iNES 62 at $8743 with data 1: A6 and bits 8-13 give PRG 0x47 = 71, 32 KB bank
    // 35, which wraps to 3 of 16; CHR is 3 * 4 + 1 = 13, which wraps to 5 of 8. iNES 231 at $8036:
    // PRG 0x16 = 22 wraps to 6 at $8000, and A5 adds the low bit for 7 at $C000. For iNES 72 the
    // order of writes counts: a bank is taken only when bit 7 or bit 6 was set alone before the 0.
    const board_case_t cases[] = {
        {"iNES 11", ines_image(8, 16, 11), {{"0x52", {{0x8000, 0x52}}, {{'P', 8, 32, 2}, {'C', 0, 8, 5}}}}},
        {"COLORDREAMS-74*377",
         unif_image("COLORDREAMS-74*377", 128 * K, 128 * K),
         {{"0x31", {{0xC000, 0x31}}, {{'P', 8, 32, 1}, {'C', 0, 8, 3}}}}},
        {"iNES 58",
         ines_image(8, 8, 58),
         {{"16 KB mode", {{0x80C5, 0}}, {{'P', 8, 16, 5}, {'P', 12, 16, 5}, {'C', 0, 8, 0}, {'M', 0, 0, 0}}},
          {"32 KB mode", {{0x801A, 0}}, {{'P', 8, 32, 1}, {'C', 0, 8, 3}, {'M', 0, 0, 1}}}}},
        {"iNES 61",
         ines_image(16, 0, 61),
         {{"16 KB mode", {{0x8015, 0}}, {{'P', 8, 16, 10}, {'P', 12, 16, 10}, {'V', 0, 8, 0}, {'M', 0, 0, 1}}},
          {"32 KB mode", {{0x80A3, 0}}, {{'P', 8, 32, 3}, {'M', 0, 0, 0}}}}},
        {"iNES 62",
         ines_image(32, 8, 62),
         {{"16 KB mode", {{0x8523, 2}}, {{'P', 8, 16, 5}, {'P', 12, 16, 5}, {'C', 0, 8, 6}, {'M', 0, 0, 1}}},
          {"32 KB mode, A6 is PRG bit 6", {{0x8743, 1}}, {{'P', 8, 32, 3}, {'C', 0, 8, 5}}}}},
        {"iNES 70",
         ines_image(8, 16, 70),
         {{"reset", {}, {{'P', 8, 16, 0}, {'P', 12, 16, 7}}},
          {"0x95", {{0x8000, 0x95}}, {{'P', 8, 16, 1}, {'P', 12, 16, 7}, {'C', 0, 8, 5}, {'M', 0, 0, 4}}}}},
        {"iNES 72",
         ines_image(8, 16, 72),
         {{"0x85 then 0 commits PRG 5", {{0x8000, 0x85}, {0x8000, 0}}, {{'P', 8, 16, 5}, {'P', 12, 16, 7}}},
          {"0xC5 then 0 commits nothing", {{0x8000, 0xC5}, {0x8000, 0}}, {{'P', 8, 16, 5}, {'C', 0, 8, 0}}},
          {"0x43 then 0 commits CHR 3", {{0x8000, 0x43}, {0x8000, 0}}, {{'P', 8, 16, 5}, {'C', 0, 8, 3}}}}},
        {"iNES 92",
         ines_image(8, 16, 92),
         {{"0x83 then 0", {{0x8000, 0x83}, {0x8000, 0}}, {{'P', 8, 16, 0}, {'P', 12, 16, 3}}}}},
        {"iNES 87",
         ines_image(2, 4, 87),
         {{"$6000 1 -> bank 2", {{0x6000, 1}}, {{'C', 0, 8, 2}, {'P', 8, 16, 0}, {'P', 12, 16, 1}}},
          {"$8000 2 -> bank 1", {{0x8000, 2}}, {{'C', 0, 8, 1}}}}},
        {"iNES 94", ines_image(8, 0, 94), {{"0x0C", {{0x8000, 0x0C}}, {{'P', 8, 16, 3}, {'P', 12, 16, 7}}}}},
        {"iNES 107", ines_image(8, 16, 107), {{"5", {{0x8000, 5}}, {{'P', 8, 32, 2}, {'C', 0, 8, 5}}}}},
        {"iNES 108",
         ines_image(8, 2, 108),
         {{"$8FFF", {{0x8FFF, 3}}, {{'P', 6, 8, 3}, {'P', 8, 32, 3}, {'C', 0, 8, 0}}},
          {"other addresses are ignored", {{0x8FFE, 5}, {0xFFFF, 5}}, {{'P', 6, 8, 3}}}}},
        {"iNES 140", ines_image(8, 16, 140), {{"$6000", {{0x6000, 0x23}}, {{'P', 8, 32, 2}, {'C', 0, 8, 3}}}}},
        {"iNES 180", ines_image(8, 0, 180), {{"3", {{0x8000, 3}}, {{'P', 8, 16, 0}, {'P', 12, 16, 3}}}}},
        {"iNES 184", ines_image(2, 4, 184), {{"$6000", {{0x6000, 0x52}}, {{'C', 0, 4, 2}, {'C', 4, 4, 5}}}}},
        {"iNES 185",
         ines_image(2, 1, 185),
         {{"reset: filler", {}, {{'V', 0, 8, 0}}},
          {"0x13 keeps the filler", {{0x8000, 0x13}}, {{'V', 0, 8, 0}}},
          {"0x01 shows CHR ROM", {{0x8000, 0x01}}, {{'C', 0, 8, 0}}},
          {"0x10 hides it", {{0x8000, 0x10}}, {{'V', 0, 8, 0}}}}},
        {"iNES 200",
         ines_image(8, 8, 200),
         {{"0x0B", {{0x8000, 0x0B}}, {{'P', 8, 16, 3}, {'P', 12, 16, 3}, {'C', 0, 8, 3}, {'M', 0, 0, 0}}}}},
        {"iNES 201", ines_image(16, 16, 201), {{"$8003", {{0x8003, 0}}, {{'P', 8, 32, 3}, {'C', 0, 8, 3}}}}},
        {"iNES 203",
         ines_image(8, 4, 203),
         {{"0x0E", {{0x8000, 0x0E}}, {{'P', 8, 16, 3}, {'P', 12, 16, 3}, {'C', 0, 8, 2}}}}},
        {"iNES 225",
         ines_image(32, 64, 225),
         {{"16 KB mode", {{0xB0C5, 0}}, {{'P', 8, 16, 3}, {'P', 12, 16, 3}, {'C', 0, 8, 5}, {'M', 0, 0, 0}}},
          {"32 KB mode", {{0x8081, 0}}, {{'P', 8, 32, 2}, {'C', 0, 8, 1}, {'M', 0, 0, 1}}}}},
        // A menu choosing a game past the end of a short dump gets the last bank, never memory beyond the image.
        {"iNES 225, 96 KB dump",
         ines_image(6, 1, 225),
         {{"bank 7", {{0x91C0, 0}}, {{'P', 8, 16, 5}, {'P', 12, 16, 5}}}}},
        {"iNES 231",
         ines_image(16, 0, 231),
         {{"$8036", {{0x8036, 0}}, {{'P', 8, 16, 6}, {'P', 12, 16, 7}, {'V', 0, 8, 0}, {'M', 0, 0, 1}}}}},
        {"iNES 240",
         ines_image(8, 8, 240),
         {{"$4120", {{0x4120, 0x23}}, {{'P', 8, 32, 2}, {'C', 0, 8, 3}}},
          {"$8000 is ROM", {{0x8000, 0}}, {{'P', 8, 32, 2}, {'C', 0, 8, 3}}}}},
    };
    // Every case attaches and detaches its own image, so banks carry over between the steps of a
    // case but not between cases.
    for (const auto &c : cases) run_board_case(c);
}

// Covers the small registers of iNES 225, which map no bank and so cannot be expressed as a table
// row.
TEST(LatchBoards, Mapper225ScratchRegisters) {
    rom_t *r = attach(put_file("m225.nes", ines_image(2, 1, 225)));
    ASSERT_NE(r, nullptr);
    // Only the low four bits are kept, so 0xAB reads back as 0x0B.
    dead6502_write(0x5802, 0xAB);
    EXPECT_EQ(dead6502_read(0x5802), 0x0B);
    // The low two address bits pick the register: $5FFE and $5802 both end in binary 10 and reach
    // the same one.
    EXPECT_EQ(dead6502_read(0x5FFE), 0x0B);
    // $5002 has the same low bits but lies below the register range, so it must not return the
    // stored 0x0B.
    EXPECT_EQ(dead6502_read(0x5002), 0);
    dead6502_write(0x4015, 0);  // the machine still owns its registers below $4020
    detach(r);
}
