// Boards with a few registers of their own: writes against the banks they map, reset stepping, read-backs.
#include <gtest/gtest.h>

#include "cart/board_support.hpp"
#include "cart/cart_support.hpp"
#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"

// Most tests here drive boards through the CPU bus and then ask which bank each window shows,
// rather than comparing picture or program output. The Mappings table feeds run_board_case with
// steps of writes and expected windows, and a board keeps its registers from one step to the next.
// The other tests attach an image by hand for what a table can't express: soft and hard resets,
// reads with side effects or special answers, and an interrupt counter driven line by line. They
// all work on the one global nes, so each attach is paired with a detach before the next board
// goes in.
static const size_t K = 1024;

TEST(RegisterBoards, Mappings) {
    // An expectation is kind, first page, window size in KB and bank, the bank being counted in
    // units of that size. P pages are 4 KB and C pages 1 KB, so {'P', 12, 16, 15} means 16 KB bank
    // 15 at $C000. For M only the last number counts: 0 is horizontal and 1 vertical. Example,
    // iNES 46: 0x23 at $6000 gives outer PRG 3 and outer CHR 2, then 0x51 at $8000 adds PRG bit 1
    // and CHR 5, so PRG is 3 * 2 + 1 = 7 and CHR is 2 * 8 + 5 = 21.
    const board_case_t cases[] = {
        {"iNES 6",
         ines_image(16, 4, 6),
         {{"PRG mode", {{0x8000, 0x0E}}, {{'P', 8, 16, 3}, {'P', 12, 16, 15}, {'S', 6, 8, 0}}},
          {"$42FE bit 7: CHR only", {{0x42FE, 0x80}, {0x8000, 0x11}}, {{'C', 0, 8, 1}, {'P', 8, 16, 3}}}}},
        {"iNES 8", ines_image(8, 0, 8), {{"0x0B", {{0x8000, 0x0B}}, {{'P', 8, 32, 1}, {'V', 0, 8, 0}}}}},
        {"iNES 15",
         ines_image(32, 0, 15),
         {{"mode 0",
           {{0x8000, 0x02}},
           {{'P', 8, 8, 4}, {'P', 10, 8, 5}, {'P', 12, 8, 6}, {'P', 14, 8, 7}, {'M', 0, 0, 1}}},
          {"mode 1",
           {{0x8001, 0x42}},
           {{'P', 8, 8, 4}, {'P', 10, 8, 5}, {'P', 12, 8, 62}, {'P', 14, 8, 63}, {'M', 0, 0, 0}}},
          {"mode 2", {{0x8002, 0x83}}, {{'P', 8, 8, 7}, {'P', 10, 8, 7}, {'P', 12, 8, 7}, {'P', 14, 8, 7}}},
          {"mode 3", {{0x8003, 0x03}}, {{'P', 8, 8, 6}, {'P', 10, 8, 7}, {'P', 12, 8, 6}, {'P', 14, 8, 7}}}}},
        // The mirroring bit at $8000 is applied, not only stored.
        {"iNES 33",
         ines_image(8, 16, 33),
         {{"banks",
           {{0x8000, 0x45}, {0x8001, 3}, {0x8002, 4}, {0xA003, 9}},
           {{'P', 8, 8, 5}, {'P', 10, 8, 3}, {'P', 12, 16, 7}, {'C', 0, 2, 4}, {'C', 7, 1, 9}, {'M', 0, 0, 0}}},
          {"bit 6 clear: vertical", {{0x8000, 0x05}}, {{'M', 0, 0, 1}}},
          {"mirrors of the addresses are not registers", {{0x8004, 0x47}}, {{'P', 8, 8, 5}, {'M', 0, 0, 1}}}}},
        {"iNES 48",
         ines_image(8, 16, 48),
         {{"as iNES 33", {{0x8000, 0x45}, {0xA000, 6}}, {{'P', 8, 8, 5}, {'C', 4, 1, 6}, {'M', 0, 0, 0}}}}},
        {"iNES 39", ines_image(8, 0, 39), {{"3", {{0x8000, 3}}, {{'P', 8, 32, 3}, {'S', 6, 8, 0}}}}},
        {"iNES 46",
         ines_image(32, 64, 46),
         {{"outer then inner", {{0x6000, 0x23}, {0x8000, 0x51}}, {{'P', 8, 32, 7}, {'C', 0, 8, 21}}}}},
        {"iNES 51",
         ines_image(32, 0, 51),
         {{"reset", {}, {{'P', 6, 8, 35}, {'P', 8, 16, 0}, {'P', 12, 16, 1}, {'M', 0, 0, 1}}},
          {"bank 3", {{0x8000, 0x03}}, {{'P', 6, 8, 47}, {'P', 8, 16, 6}, {'P', 12, 16, 7}}},
          {"mode 2", {{0x6000, 0x10}}, {{'P', 8, 16, 7}, {'P', 12, 16, 7}, {'M', 0, 0, 1}}},
          {"mode 3", {{0x6000, 0x12}}, {{'P', 8, 16, 6}, {'M', 0, 0, 0}}}}},
        {"iNES 57",
         ines_image(8, 16, 57),
         {{"32 KB", {{0x8800, 0x50}}, {{'P', 8, 32, 1}, {'C', 0, 8, 0}}},
          {"CHR and mirroring from the other register", {{0x8000, 0x4B}}, {{'C', 0, 8, 11}, {'M', 0, 0, 0}}},
          {"16 KB", {{0x8800, 0x40}}, {{'P', 8, 16, 2}, {'P', 12, 16, 2}}}}},
        {"iNES 71",
         ines_image(8, 0, 71),
         {{"$C000", {{0xC000, 3}}, {{'P', 8, 16, 3}, {'P', 12, 16, 7}, {'M', 0, 0, 2}}},
          {"$9000", {{0x9000, 0x10}}, {{'M', 0, 0, 4}}},
          {"$8000 is nothing", {{0x8000, 5}}, {{'P', 8, 16, 3}, {'M', 0, 0, 4}}}}},
        {"iNES 79",
         ines_image(4, 8, 79),
         {{"$4100", {{0x4100, 0x0D}}, {{'P', 8, 32, 1}, {'C', 0, 8, 5}}},
          {"bit 8 clear", {{0x4200, 0}}, {{'P', 8, 32, 1}, {'C', 0, 8, 5}}}}},
        {"iNES 112",
         ines_image(8, 16, 112),
         {{"reset", {}, {{'P', 8, 8, 0}, {'P', 10, 8, 1}, {'C', 0, 2, 0}, {'C', 2, 2, 1}, {'C', 4, 1, 4}}},
          {"registers",
           {{0x8000, 0}, {0xA000, 5}, {0x8000, 2}, {0xA000, 6}, {0xE000, 1}},
           {{'P', 8, 8, 5}, {'C', 0, 2, 3}, {'M', 0, 0, 0}}}}},
        // The register sits in $4100-$5FFF on address bit 8, and bit 7 picks the mirroring.
        {"iNES 113",
         ines_image(8, 16, 113),
         {{"$4100", {{0x4100, 0xD2}}, {{'P', 8, 32, 2}, {'C', 0, 8, 10}, {'M', 0, 0, 1}}},
          {"$4200 and $8000 do not answer", {{0x4200, 0}, {0x8120, 0}}, {{'P', 8, 32, 2}, {'C', 0, 8, 10}}},
          {"$5F00", {{0x5F00, 0x01}}, {{'P', 8, 32, 0}, {'C', 0, 8, 1}, {'M', 0, 0, 0}}}}},
        {"iNES 133", ines_image(4, 4, 133), {{"$4120", {{0x4120, 0x07}}, {{'P', 8, 32, 1}, {'C', 0, 8, 3}}}}},
        {"iNES 137",
         ines_image(4, 16, 137),
         {{"PRG", {{0x4100, 5}, {0x4101, 1}}, {{'P', 8, 32, 1}, {'C', 4, 4, 31}}},
          {"CHR 0", {{0x4100, 0}, {0x4101, 3}}, {{'C', 0, 1, 3}}},
          {"vertical", {{0x4100, 7}, {0x4101, 4}}, {{'M', 0, 0, 1}}}}},
        {"iNES 164",
         ines_image(32, 0, 164),
         {{"32 KB", {{0x5000, 0x53}}, {{'P', 8, 32, 3}}},
          {"16 KB", {{0x5000, 0x05}}, {{'P', 8, 16, 5}, {'P', 12, 16, 31}}},
          {"$D000 too, bit 9 set is not", {{0xD000, 0x06}, {0xD200, 0x07}}, {{'P', 8, 16, 6}}}}},
        {"iNES 193",
         ines_image(8, 16, 193),
         {{"reset", {}, {{'P', 8, 8, 0}, {'P', 10, 8, 13}, {'C', 0, 4, 0}, {'C', 4, 2, 2}, {'C', 6, 2, 3}}},
          {"registers",
           {{0x6003, 5}, {0x6000, 0x0C}, {0x6001, 0x0A}},
           {{'P', 8, 8, 5}, {'C', 0, 4, 3}, {'C', 4, 2, 5}}}}},
        {"iNES 212",
         ines_image(8, 8, 212),
         {{"16 KB", {{0x8005, 0}}, {{'P', 8, 16, 5}, {'P', 12, 16, 5}, {'C', 0, 8, 5}, {'M', 0, 0, 1}}},
          {"32 KB", {{0xC00A, 0}}, {{'P', 8, 32, 1}, {'C', 0, 8, 2}, {'M', 0, 0, 0}}}}},
        {"iNES 214",
         ines_image(4, 4, 214),
         {{"$800E", {{0x800E, 0}}, {{'P', 8, 16, 3}, {'P', 12, 16, 3}, {'C', 0, 8, 2}}}}},
        {"iNES 232",
         ines_image(16, 0, 232),
         {{"block and bank", {{0x8000, 0x18}, {0xC000, 1}}, {{'P', 8, 16, 13}, {'P', 12, 16, 15}}}}},
        {"iNES 234",
         ines_image(16, 16, 234),
         // The reset vector fetch has already set the other register from $FFFC-$FFFD.
         {{"$FF80", {{0xFF80, 0x42}}, {{'P', 8, 32, 2}, {'M', 0, 0, 1}}},
          {"$FF80 only once", {{0xFF80, 0x01}}, {{'P', 8, 32, 2}}},
          {"$FFE8", {{0xFFE8, 0x30}}, {{'C', 0, 8, 11}}}}},
        {"iNES 242",
         ines_image(16, 0, 242),
         {{"$8018", {{0x8018, 2}}, {{'P', 8, 32, 3}, {'M', 0, 0, 2}, {'S', 6, 8, 0}}}}},
        {"iNES 246",
         ines_image(8, 16, 246),
         {{"reset", {}, {{'P', 14, 8, 15}}},
          {"registers", {{0x6001, 3}, {0x6005, 7}}, {{'P', 10, 8, 3}, {'C', 2, 2, 7}}}}},
        {"BMC-Generic42in1",
         unif_image("BMC-Generic42in1", 512 * K, 8 * K),
         {{"16 KB", {{0x8000, 0x24}}, {{'P', 8, 16, 4}, {'P', 12, 16, 4}, {'M', 0, 0, 0}}},
          {"32 KB", {{0x8000, 0x46}}, {{'P', 8, 32, 3}, {'M', 0, 0, 1}}}}},
        {"UNL-Sachen-74LS374N",
         unif_image("UNL-Sachen-74LS374N", 128 * K, 64 * K),
         {{"PRG", {{0x4100, 5}, {0x4101, 1}}, {{'P', 8, 32, 1}, {'M', 0, 0, 1}}},
          {"CHR", {{0x4100, 6}, {0x4101, 2}, {0x4100, 4}, {0x4101, 1}}, {{'C', 0, 8, 6}}}}},
        {"UNL-SA-0036",
         unif_image("UNL-SA-0036", 32 * K, 16 * K),
         {{"$8100", {{0x8100, 0x80}}, {{'C', 0, 8, 1}}}, {"bit 8 clear", {{0x8000, 0}}, {{'C', 0, 8, 1}}}}},
        {"UNL-SA-72007", unif_image("UNL-SA-72007", 32 * K, 16 * K), {{"$4100", {{0x4100, 0x80}}, {{'C', 0, 8, 1}}}}},
        {"UNL-SA-72008", unif_image("UNL-SA-72008", 32 * K, 32 * K), {{"$4100", {{0x4100, 0x02}}, {{'C', 0, 8, 2}}}}},
    };
    // Steps within a case depend on their order. iNES 71 expects bank 3 after the write to $8000
    // only because its first step put it there, so inserting or reordering steps changes what the
    // later ones must expect.
    for (const auto &c : cases) run_board_case(c);
}

// nes_reset(0) is the soft reset, which moves these boards on, and nes_reset(1) the hard one. Both
// boards take their state from the number of soft resets so far, so the checks can't be reordered.
TEST(RegisterBoards, ResetButtonsStepTheGames) {
    rom_t *r = attach(put_file("m60.nes", ines_image(4, 4, 60)));
    ASSERT_NE(r, nullptr);
    // The list starts at 1 because the first soft reset already steps away from game 0, and the
    // fourth wraps around. The image has four 16 KB PRG banks and four 8 KB CHR banks, so each
    // game has a bank of its own in both.
    for (int game : {1, 2, 3, 0}) {
        nes_reset(0);
        EXPECT_EQ(cpu_prgbank(8, 16384), game);
        EXPECT_EQ(ppu_chrbank(0, 8192), game);
    }
    nes_reset(0);
    nes_reset(1);  // a hard reset keeps the game
    // Page 12 is $C000, so this also shows that the upper window repeats the game's 16 KB bank.
    EXPECT_EQ(cpu_prgbank(12, 16384), 1);
    detach(r);

    // The 512 KB image is larger than one game needs: the menu part begins at 128 KB, which is 32
    // KB bank 4 or 16 KB bank 8.
    r = attach(put_file("m230.nes", ines_image(32, 0, 230)));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(cpu_prgbank(8, 32768), 4);  // the menu half after a hard reset
    // The low bits of 0x23 pick bank 3 and the menu part adds 8, giving 11 in both windows.
    dead6502_write(0x8000, 0x23);
    EXPECT_EQ(cpu_prgbank(8, 16384), 11);
    EXPECT_EQ(cpu_prgbank(12, 16384), 11);
    // A soft reset flips to the other part, where $8000 is switchable and $C000 stays on bank 7,
    // the last 16 KB of the first 128 KB.
    nes_reset(0);
    EXPECT_EQ(cpu_prgbank(8, 16384), 0);
    EXPECT_EQ(cpu_prgbank(12, 16384), 7);
    // The same register now works without the offset of 8: 5 maps bank 5, not 13.
    dead6502_write(0x8000, 5);
    EXPECT_EQ(cpu_prgbank(8, 16384), 5);
    // The second soft reset flips back. Expecting 32 KB bank 4 rather than 11 in both windows
    // shows that the earlier menu write doesn't survive the round trip.
    nes_reset(0);
    EXPECT_EQ(cpu_prgbank(8, 32768), 4);
    detach(r);
}

TEST(RegisterBoards, ReadsThatAnswerOrLatch) {
    rom_t *r = attach(put_file("m170.nes", ines_image(2, 1, 170)));
    ASSERT_NE(r, nullptr);
    // Bit 6 of the written value comes back as bit 7 of a read, over the high byte of the address:
    // 0x40 << 1 is 0x80, and 0x80 | 0x61 is 0xE1.
    dead6502_write(0x6000, 0x40);
    EXPECT_EQ(dead6502_read(0x6123), 0xE1);
    detach(r);

    r = attach(put_file("m234.nes", ines_image(16, 16, 234)));
    ASSERT_NE(r, nullptr);
    // $FFE0 lies 0x7FE0 above $8000. The offset holds only while 32 KB bank 0 is mapped, so no PRG
    // write may come before it.
    const u8 byte = r->prg[0x7FE0];  // what the first 32 KB bank holds at $FFE0
    // This read is also the register write: the board latches the byte it puts on the bus. The CHR
    // check below relies on it having run.
    EXPECT_EQ(dead6502_read(0xFFE0), byte);
    EXPECT_EQ(ppu_chrbank(0, 8192), (byte >> 4) & 7);
    detach(r);

    r = attach(put_file("m246.nes", ines_image(8, 16, 246)));
    ASSERT_NE(r, nullptr);
    // $6900 behaves as plain RAM, while $6001 is one of the bank registers the table writes and
    // reads as 0.
    dead6502_write(0x6900, 0x5A);
    EXPECT_EQ(dead6502_read(0x6900), 0x5A);
    EXPECT_EQ(dead6502_read(0x6001), 0);
    detach(r);

    r = attach(put_file("malee.unf", unif_image("BTL-MARIO1-MALEE2", 64 * K, 8 * K)));
    ASSERT_NE(r, nullptr);
    // $6005 and $6805 are 2 KB apart and must give the same byte, so one 2 KB piece of ROM from
    // offset 32768 shows twice.
    EXPECT_EQ(dead6502_read(0x6005), r->prg[32768 + 5]);
    EXPECT_EQ(dead6502_read(0x6805), r->prg[32768 + 5]);
    // The RAM repeats every 2 KB as well: a write at $7003 is read back at $7803.
    dead6502_write(0x7003, 0x77);
    EXPECT_EQ(dead6502_read(0x7803), 0x77);
    detach(r);
}

TEST(RegisterBoards, Mapper48CountsVisibleLines) {
    rom_t *r = attach(put_file("m48.nes", ines_image(8, 16, 48)));
    ASSERT_NE(r, nullptr);
    // 0x18 sets the background and sprite enable bits, so the line calls below stand for rendered
    // lines.
    nes->control1 = 0x18;
    // $C000 holds the reload value, $C001 asks for a reload and $C002 enables the interrupt. With
    // 2 loaded, call 21 sets the counter to 2, call 22 takes it to 1 and call 23 to 0, which
    // raises the request.
    dead6502_write(0xC000, 2);
    dead6502_write(0xC001, 0);
    dead6502_write(0xC002, 0);
    // Requests left from before would make the bit test below meaningless; bit 1 of pending is the
    // one the board raises.
    nes->cpu.pending = 0;
    nes->mapper->line(21, 341);  // reload
    nes->mapper->line(22, 341);
    EXPECT_EQ(nes->cpu.pending & 2, 0);
    nes->mapper->line(23, 341);
    EXPECT_EQ(nes->cpu.pending & 2, 2);
    nes->cpu.pending = 0;
    dead6502_write(0xC003, 0);
    // A reload value of 2 expires every third call, so these sixteen calls span several expiries,
    // and none may raise a request once $C003 has disabled it.
    for (int line = 24; line < 40; line++) nes->mapper->line(line, 341);
    EXPECT_EQ(nes->cpu.pending & 2, 0);
    detach(r);
}
