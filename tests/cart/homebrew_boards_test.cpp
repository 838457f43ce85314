// Today's homebrew boards: Action 53, UNROM 512 with its flash, GTROM and the single-chip board.
#include <gtest/gtest.h>

#include "cart/board_support.hpp"
#include "cart/cart_support.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"

TEST(HomebrewBoards, Mappings) {
    // In the iNES 28 rows $5000 selects a register and $8000 fills it. Outer bank 3 covers 16 KB
    // banks 6 and 7. Mode 0x2F widens the game to 128 KB, so inner value 5 replaces the low three
    // bits and shows bank 5, while $C000 stays at 7. Mode 0x10 means 64 KB in 32 KB banks: the low
    // bit of 5 goes into outer bank 3 and leaves 3. The iNES 218 rows move one address line: with
    // A12, page 4 is the first to show bank 1, with A10 page 1, with A11 page 2 and with A13 page
    // 8.
    const board_case_t cases[] = {
        {"iNES 28",
         ines_image(32, 0, 28),
         {{"power-on: the last 16 KB at $C000", {}, {{'P', 8, 16, 30}, {'P', 12, 16, 31}}},
          {"UNROM-like, 128 KB games",
           {{0x5000, 0x80}, {0x8000, 0x2F}, {0x5000, 0x81}, {0x8000, 0x03}, {0x5000, 0x01}, {0x8000, 0x05}},
           {{'P', 8, 16, 5}, {'P', 12, 16, 7}, {'M', 0, 0, 0}}},
          {"BNROM-like, 64 KB games", {{0x5000, 0x80}, {0x8000, 0x10}}, {{'P', 8, 32, 3}, {'M', 0, 0, 2}}},
          {"CHR bank, and bit 4 picks the screen", {{0x5000, 0x00}, {0x8000, 0x12}}, {{'V', 0, 8, 2}, {'M', 0, 0, 4}}},
          {"mapper-180-like", {{0x5000, 0x80}, {0x8000, 0x08}}, {{'P', 8, 16, 6}, {'P', 12, 16, 7}}}}},
        {"iNES 30, flash board",
         ines_image(32, 0, 30, 0x02),
         {{"reset", {}, {{'P', 8, 16, 0}, {'P', 12, 16, 31}, {'V', 0, 8, 0}, {'M', 0, 0, 0}}},
          {"latch at $C000", {{0xC000, 0x65}}, {{'P', 8, 16, 5}, {'V', 0, 8, 3}, {'P', 12, 16, 31}}},
          {"$8000 is the flash", {{0x8000, 0x01}}, {{'P', 8, 16, 5}}}}},
        {"iNES 30, one-screen",
         ines_image(32, 0, 30, 0x0A),
         {{"bit 7", {{0xC000, 0x80}}, {{'M', 0, 0, 4}}}, {"clear", {{0xC000, 0x00}}, {{'M', 0, 0, 2}}}}},
        {"iNES 30, four screens from CHR RAM",
         ines_image(32, 0, 30, 0x0B),
         {{"reset", {}, {{'V', 8, 1, 24}, {'V', 11, 1, 27}, {'V', 12, 1, 28}}}}},
        {"iNES 111",
         ines_image(32, 0, 111),
         {{"$5000", {{0x5000, 0x33}}, {{'P', 8, 32, 3}, {'V', 0, 8, 1}, {'V', 8, 1, 24}, {'V', 11, 1, 27}}},
          {"$7000", {{0x7000, 0x02}}, {{'P', 8, 32, 2}, {'V', 0, 8, 0}, {'V', 8, 1, 16}}},
          {"$6000 is not the register", {{0x6000, 0x05}}, {{'P', 8, 32, 2}}}}},
        {"iNES 218, A12",
         ines_image(2, 0, 218, 0x08),
         {{"reset",
           {},
           {{'V', 0, 1, 0}, {'V', 4, 1, 1}, {'V', 8, 1, 0}, {'V', 9, 1, 0}, {'P', 8, 16, 0}, {'P', 12, 16, 1}}}}},
        {"iNES 218, A10",
         ines_image(1, 0, 218, 0x01),
         {{"reset", {}, {{'V', 1, 1, 1}, {'V', 9, 1, 1}, {'V', 10, 1, 0}, {'P', 12, 16, 0}}}}},
        {"iNES 218, A11",
         ines_image(2, 0, 218, 0x00),
         {{"reset", {}, {{'V', 2, 1, 1}, {'V', 9, 1, 0}, {'V', 10, 1, 1}}}}},
        {"iNES 218, A13",
         ines_image(2, 0, 218, 0x09),
         {{"reset", {}, {{'V', 7, 1, 0}, {'V', 8, 1, 1}, {'V', 11, 1, 1}}}}},
    };
    for (const auto &c : cases) run_board_case(c);
}

TEST(HomebrewBoards, Action53KeepsItsBanksOverASoftReset) {
    rom_t *r = attach(put_file("a53.nes", ines_image(32, 0, 28)));
    ASSERT_NE(r, nullptr);
    // Register 0x81 takes outer bank 2, then register 0x80 takes mode 0, which shows that bank as
    // one 32 KB window.
    for (auto [a, v] : {std::pair{0x5000, 0x81}, {0x8000, 0x02}, {0x5000, 0x80}, {0x8000, 0x00}}) dead6502_write(a, v);
    EXPECT_EQ(cpu_prgbank(8, 32768), 2);
    // A soft reset must leave the bank alone; only the hard reset below brings back the last 16 KB
    // at $C000.
    nes_reset(0);
    EXPECT_EQ(cpu_prgbank(8, 32768), 2);
    nes_reset(1);
    EXPECT_EQ(cpu_prgbank(12, 16384), 31);
    detach(r);
}

TEST(HomebrewBoards, Unrom512BusConflicts) {
    rom_t *r = attach(put_file("u512.nes", ines_image(32, 0, 30)));
    ASSERT_NE(r, nullptr);
    // Read before the write, which may switch the bank under this address. The board without flash
    // sees the written value ANDed with the ROM byte: this one is 0x0E, so 0x1F selects bank 14.
    const u8 rom = dead6502_read(0x8002);
    dead6502_write(0x8002, 0x1F);
    EXPECT_EQ(cpu_prgbank(8, 16384), 0x1F & rom);
    detach(r);
}

// The flash takes its commands at $5555 and $2AAA of its own address space, reached through the banks.
TEST(HomebrewBoards, FlashProgramEraseAndId) {
    rom_t *r = attach(put_file("u512.nes", ines_image(32, 0, 30, 0x02)));
    ASSERT_NE(r, nullptr);
    // With 16 KB banks at $8000, flash address $5555 is bank 1 at $9555 and $2AAA is bank 0 at
    // $AAAA, so the latch at $C000 has to move between the two writes. It ends on bank 1, which
    // lets the caller send the command byte to $9555 at once.
    auto unlock = [] {
        dead6502_write(0xC000, 1);
        dead6502_write(0x9555, 0xAA);
        dead6502_write(0xC000, 0);
        dead6502_write(0xAAAA, 0x55);
        dead6502_write(0xC000, 1);
    };
    // Programming can only clear bits, so the result depends on the old byte: 0xD5 here, and 0xD5
    // & 0x5A leaves 0x50.
    const u8 old = r->prg[2 * 16384 + 0x123];
    unlock();
    dead6502_write(0x9555, 0xA0);
    dead6502_write(0xC000, 2);
    dead6502_write(0x8123, 0x5A);
    EXPECT_EQ(dead6502_read(0x8123), old & 0x5A);
    dead6502_write(0x8124, 0x00);  // without a command the flash ignores data
    // The expected byte comes from a newly built image, past its 16 header bytes. The mask undoes
    // the sign extension of char.
    EXPECT_EQ(r->prg[2 * 16384 + 0x124], ines_image(32, 0, 30, 0x02)[16 + 2 * 16384 + 0x124] & 0xFF);

    unlock();
    dead6502_write(0x9555, 0x80);
    // An erase needs the unlock sequence twice, once before 0x80 and again before 0x30, whose
    // address then picks the sector.
    unlock();
    dead6502_write(0xC000, 2);
    dead6502_write(0x8000, 0x30);  // erase the 4 KB sector of bank 2 at $8000
    EXPECT_EQ(dead6502_read(0x8123), 0xFF);
    EXPECT_EQ(dead6502_read(0x8FFF), 0xFF);
    EXPECT_NE(r->prg[2 * 16384 + 0x1000], 0xFF);  // the next sector is untouched

    unlock();
    dead6502_write(0x9555, 0x90);
    // In identification mode reads return the chip's ID bytes instead of its contents, until 0xF0
    // ends the mode.
    EXPECT_EQ(dead6502_read(0x8000), 0xBF);
    EXPECT_EQ(dead6502_read(0x8001), 0xB7);
    dead6502_write(0x8000, 0xF0);
    dead6502_write(0xC000, 2);
    EXPECT_EQ(dead6502_read(0x8123), 0xFF);
    detach(r);

    r = attach(put_file("gtrom.nes", ines_image(32, 0, 111)));
    ASSERT_NE(r, nullptr);
    dead6502_write(0x5000, 3);
    const u8 before = r->prg[3 * 32768 + 0x10];
    // GTROM switches 32 KB at once, so $5555 and $2AAA are both in view at $D555 and $AAAA. The
    // sequence works with bank 3 selected, with no bank changes between the writes.
    dead6502_write(0xD555, 0xAA);
    dead6502_write(0xAAAA, 0x55);
    dead6502_write(0xD555, 0xA0);
    dead6502_write(0x8010, 0x0F);
    EXPECT_EQ(r->prg[3 * 32768 + 0x10], before & 0x0F);
    detach(r);
}

// The assembled test images: each walks its banks, checks its nametables and, on UNROM 512, programs a byte
// into its flash; the result lands at $F0 (failures) and $F1 ($A5 when finished), and the backdrop turns green.
TEST(HomebrewBoards, AssembledImagesPass) {
    const struct {
        const char *file;
        int banks;  // markers the bank walk leaves at $0300
    } rows[] = {{"unrom512.nes", 32}, {"action53.nes", 16}, {"gtrom.nes", 16}, {"singlechip.nes", 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        rom_t *r = attach(std::string(VIMBRA_TEST_IMAGES) + "/" + row.file);
        ASSERT_NE(r, nullptr);
        for (int frame = 0; frame < 10; frame++) nes_frame();
        // Checked along with the failure count, because a count of 0 means little until $A5 shows
        // that the program reached its end.
        EXPECT_EQ(dead6502_read(0xF1), 0xA5) << "the test did not finish";
        EXPECT_EQ(dead6502_read(0xF0), 0) << "failures";
        // Only the low four bits are compared, so with 32 banks the marker for bank 17 is expected
        // to end in 1.
        for (int b = 0; b < row.banks; b++) EXPECT_EQ(dead6502_read(0x300 + b) & 0x0F, b & 0x0F) << "bank " << b;
        if (std::string(row.file) == "unrom512.nes") {
            EXPECT_EQ(r->prg[3 * 16384 + 5], 0x42);  // the flash took the byte
        }
        detach(r);
    }
}
