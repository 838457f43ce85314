// Boards built around the MMC3: outer registers against the banks they map, and every write reaching their sync.
#include <gtest/gtest.h>

#include "cart/board_support.hpp"
#include "cart/cart_support.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

// Checks boards that combine MMC3 bank registers with registers or rules of their own. The table
// test writes to each board and compares the resulting map, the read-back test looks at what the
// CPU sees at register addresses, and the last test spoils the map by hand to see whether a write
// repairs it. All of them act on the one global machine, so an image is detached before another is
// attached.
static const size_t K = 1024;

// On the multi-game boards the outer register adds a base to the bank the MMC3 picks. With iNES
// 44, game 2 starts at 8 KB bank 2 * 16 = 32, so the MMC3's last bank, 15, becomes 47 at $E000,
// and CHR starts at 1 KB bank 2 * 128 = 256. Game 6 spans 32 PRG banks from 96, which puts 127 at
// $E000.
TEST(Mmc3Boards, Mappings) {
    // Steps of one image run in order on the state the earlier ones left, so they can't be
    // reordered: iNES 45 ignores its second step only because the first set the lock bit, and iNES
    // 52 takes its second write as RAM because the first already set the register. Bank numbers
    // count in the size given beside them, so the R0 value 6 on iNES 197 shows up as 4 KB bank 3.
    // On iNES 192, CHR value 9 lies in the RAM range 8 to 11 and becomes RAM bank 9 - 8 = 1, while
    // 12 stays ROM.
    const board_case_t cases[] = {
        {"iNES 44",
         ines_image(64, 128, 44),
         {{"reset: game 0", {}, {{'P', 8, 8, 12}, {'P', 14, 8, 15}}},
          {"game 2", {{0xA001, 2}}, {{'P', 8, 8, 44}, {'P', 14, 8, 47}, {'C', 0, 1, 256}}},
          {"7 counts as 6", {{0xA001, 7}}, {{'P', 14, 8, 127}, {'C', 0, 1, 768}}},
          {"even addresses are the MMC3's", {{0xA000, 1}}, {{'M', 0, 0, 0}, {'P', 14, 8, 127}}}}},
        {"iNES 45",
         ines_image(32, 32, 45),
         {{"four registers in turn",
           {{0x6000, 0x10}, {0x6000, 0x10}, {0x6000, 0x0F}, {0x6000, 0x70}},
           {{'P', 8, 8, 28}, {'P', 14, 8, 31}, {'C', 0, 1, 16}}},
          {"bit 6 of the last one locks them", {{0x6000, 0x00}}, {{'P', 14, 8, 31}, {'C', 0, 1, 16}}}}},
        {"iNES 47", ines_image(16, 32, 47), {{"game 1", {{0x6000, 1}}, {{'P', 14, 8, 31}, {'C', 0, 1, 128}}}}},
        {"iNES 49",
         ines_image(32, 32, 49),
         {{"reset: 32 KB bank 0", {}, {{'P', 8, 32, 0}}},
          {"MMC3 game 1", {{0x6000, 0x41}}, {{'P', 14, 8, 31}, {'C', 0, 1, 128}}},
          {"32 KB bank 2", {{0x6000, 0x20}}, {{'P', 8, 32, 2}, {'C', 0, 1, 0}}}}},
        {"iNES 52",
         ines_image(32, 32, 52),
         {{"first write", {{0x6000, 0x0B}}, {{'P', 14, 8, 63}, {'P', 8, 8, 60}, {'C', 0, 1, 0}}},
          {"second write is RAM", {{0x6000, 0x00}}, {{'P', 14, 8, 63}, {'S', 6, 8, 0}}}}},
        {"iNES 115",
         ines_image(16, 64, 115),
         {{"16 KB override", {{0x6000, 0x83}}, {{'P', 8, 16, 3}, {'P', 14, 8, 31}}},
          {"CHR outer bit", {{0x6001, 1}}, {{'C', 0, 1, 256}}}}},
        {"iNES 118",
         ines_image(16, 32, 118),
         {{"nametables from CHR bit 7",
           {{0x8000, 0}, {0x8001, 0x80}, {0x8000, 1}, {0x8001, 0x82}},
           {{'M', 0, 0, 4}, {'C', 0, 1, 0x80}}},
          {"back to the first", {{0x8000, 0}, {0x8001, 0}, {0x8000, 1}, {0x8001, 0}}, {{'M', 0, 0, 2}}}}},
        {"iNES 119",
         ines_image(8, 8, 119),
         {{"bit 6: CHR RAM", {{0x8000, 2}, {0x8001, 0x45}}, {{'V', 4, 1, 5}}},
          {"else CHR ROM", {{0x8000, 3}, {0x8001, 7}}, {{'C', 5, 1, 7}}}}},
        {"iNES 165", ines_image(8, 8, 165), {{"R6", {{0x8000, 6}, {0x8001, 3}}, {{'P', 8, 8, 3}}}}},
        {"iNES 189", ines_image(8, 8, 189), {{"$4120", {{0x4120, 0x12}}, {{'P', 8, 32, 3}}}}},
        {"iNES 191",
         ines_image(8, 16, 191),
         {{"bit 7: CHR RAM", {{0x8000, 2}, {0x8001, 0x83}}, {{'V', 4, 1, 3}}},
          {"else CHR ROM", {{0x8000, 3}, {0x8001, 5}}, {{'C', 5, 1, 5}}}}},
        {"iNES 192",
         ines_image(8, 16, 192),
         {{"banks 8-11: CHR RAM", {{0x8000, 2}, {0x8001, 9}}, {{'V', 4, 1, 1}}},
          {"else CHR ROM", {{0x8000, 3}, {0x8001, 12}}, {{'C', 5, 1, 12}}}}},
        {"iNES 194",
         ines_image(8, 16, 194),
         {{"banks 0-1: CHR RAM", {{0x8000, 2}, {0x8001, 1}}, {{'V', 4, 1, 1}}},
          {"else CHR ROM", {{0x8000, 3}, {0x8001, 2}}, {{'C', 5, 1, 2}}}}},
        {"iNES 197",
         ines_image(8, 32, 197),
         {{"4 KB and two 2 KB",
           {{0x8000, 0}, {0x8001, 6}, {0x8000, 2}, {0x8001, 5}, {0x8000, 3}, {0x8001, 7}},
           {{'C', 0, 4, 3}, {'C', 4, 2, 5}, {'C', 6, 2, 7}}}}},
        {"iNES 245", ines_image(64, 0, 245), {{"CHR R0 bit 1", {{0x8000, 0}, {0x8001, 2}}, {{'P', 14, 8, 127}}}}},
        {"iNES 249", ines_image(8, 8, 249), {{"$5000", {{0x5000, 2}, {0x8000, 6}, {0x8001, 3}}, {{'P', 8, 8, 3}}}}},
        {"BMC-FK23C",
         unif_image("BMC-FK23C", 256 * K, 128 * K),
         {{"R6", {{0x8000, 6}, {0x8001, 5}}, {{'P', 8, 8, 5}}}}},
        {"BMC-Super24in1SC03",
         unif_image("BMC-Super24in1SC03", 1024 * K, 512 * K),
         {{"outer banks", {{0x5FF0, 2}, {0x5FF1, 8}, {0x5FF2, 4}}, {{'P', 14, 8, 31}, {'C', 0, 1, 32}}},
          {"CHR RAM", {{0x5FF0, 0x22}}, {{'V', 0, 1, 0}}}}},
        {"UNL-603-5052",
         unif_image("UNL-603-5052", 128 * K, 128 * K),
         {{"plain MMC3", {{0x8000, 6}, {0x8001, 2}}, {{'P', 8, 8, 2}}}}},
        {"UNL-KOF97",
         unif_image("UNL-KOF97", 256 * K, 256 * K),
         {{"scrambled command and $9000", {{0x8000, 0x21}, {0x9000, 3}}, {{'P', 8, 8, 5}}},
          {"$A000 passes", {{0xA000, 1}}, {{'M', 0, 0, 0}}}}},
        {"UNL-H2288",
         unif_image("UNL-H2288", 256 * K, 256 * K),
         {{"command 1 is R3", {{0x8000, 1}, {0x8001, 9}}, {{'C', 5, 1, 9}}},
          {"16 KB mode", {{0x5800, 0x40}}, {{'P', 8, 16, 0}, {'P', 12, 16, 0}}},
          {"32 KB mode", {{0x5800, 0x47}}, {{'P', 8, 32, 2}}}}},
    };
    for (const auto &c : cases) run_board_case(c);
}

TEST(Mmc3Boards, ReadBackRegisters) {
    rom_t *r = attach(put_file("5052.unf", unif_image("UNL-603-5052", 128 * K, 128 * K)));
    ASSERT_NE(r, nullptr);
    dead6502_write(0x6000, 1);
    // The value doesn't come back as written: 1 reads as 2, whereas the 3 below reads as 3.
    EXPECT_EQ(dead6502_read(0x6000), 2);
    dead6502_write(0x4020, 3);
    // Written at $4020 and read at $7FFF, so both ranges must reach the same register.
    EXPECT_EQ(dead6502_read(0x7FFF), 3);
    detach(r);
    r = attach(put_file("h2288.unf", unif_image("UNL-H2288", 128 * K, 128 * K)));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(dead6502_read(0x5100), 0x50);
    // No write comes first; the two answers differ only in bit 0, just as the two addresses do.
    EXPECT_EQ(dead6502_read(0x5101), 0x51);
    detach(r);
    r = attach(put_file("m45.nes", ines_image(8, 8, 45)));
    ASSERT_NE(r, nullptr);
    dead6502_write(0x6123, 0x5A);  // the register write also lands in the RAM under it
    EXPECT_EQ(dead6502_read(0x6123), 0x5A);
    detach(r);
}

// The plain boards skip mapping on a write that changes no register; a derived board's sync must still run
// after every register write, so anything it combines with the chip's registers is applied again.
TEST(Mmc3Boards, EveryWriteReachesTheBoardSync) {
    rom_t *r = attach(put_file("m118.nes", ines_image(8, 8, 118)));
    ASSERT_NE(r, nullptr);
    // Each pair leaves the command at 6 and R6 at 4, so bank 4 is the right answer after every
    // row.
    const bus_write_t sequences[][2] = {
        {{0x8000, 6}, {0x8001, 4}},  // the same R6 value again
        {{0x8000, 6}, {0x8000, 6}},  // the same command again
        {{0xA000, 0}, {0xA000, 0}},  // the same mirroring again
        {{0xA001, 0}, {0xA001, 0}},  // RAM protect, which changes no register at all
    };
    // The command must come first, since it decides which register the $8001 write fills; with bit
    // 6 clear, R6 shows at $8000.
    dead6502_write(0x8000, 6);
    dead6502_write(0x8001, 4);
    for (const auto &seq : sequences) {
        // Bank 9 exists in this 16-bank image and differs from R6, so a skipped sync would show up
        // as 9 instead of 4. It is set again for each pair because the previous one has repaired
        // the map.
        mem_setprg8(8, 9);  // stale map, which only a sync puts right
        for (const bus_write_t &w : seq) dead6502_write(w.addr, w.value);
        EXPECT_EQ(cpu_prgbank(8, 8192), 4) << seq[1].addr;
    }
    detach(r);
}
