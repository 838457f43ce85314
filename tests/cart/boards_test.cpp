// Board mappings: register writes against the banks the CPU and PPU then see.
#include <gtest/gtest.h>

#include "cart/board_support.hpp"
#include "cart/cart_support.hpp"

static const size_t K = 1024;

// A "reset" step has no writes and checks the map that attach leaves after its hard reset. Steps
// after it list only the pages of interest, so a page that must not move, such as the fixed bank
// at $C000, has to be named again to be checked.
TEST(DiscreteBoards, Mappings) {
    // A bank number past the end of the image is expected to wrap. iNES 2 has eight 16 KB banks
    // here, so 9 shows bank 1 while $C000 keeps bank 7. iNES 7 has four 32 KB banks, so the 15 in
    // 0x1F shows bank 3, and bit 4 selects the upper screen, code 4. iNES 3 keeps three bits of
    // 0x0E, giving 6, which wraps to 2 over four CHR banks. For iNES 34 with CHR ROM one value
    // drives both sides: 2 wraps to PRG bank 0 of two and is CHR bank 2 in both 4 KB halves.
    const board_case_t cases[] = {
        {"iNES 0, 16 KB",
         ines_image(1, 1, 0, 0x01),
         {{"reset", {}, {{'P', 8, 16, 0}, {'P', 12, 16, 0}, {'C', 0, 8, 0}, {'M', 0, 0, 1}}}}},
        {"iNES 0, 32 KB with CHR RAM",
         ines_image(2, 0, 0),
         {{"reset", {}, {{'P', 8, 16, 0}, {'P', 12, 16, 1}, {'V', 0, 8, 0}, {'M', 0, 0, 0}}}}},
        {"iNES 2",
         ines_image(8, 0, 2),
         {{"reset", {}, {{'P', 8, 16, 0}, {'P', 12, 16, 7}, {'V', 0, 8, 0}}},
          {"bank 3", {{0x8000, 3}}, {{'P', 8, 16, 3}, {'P', 12, 16, 7}}},
          {"bank 9 folds", {{0xFFFF, 9}}, {{'P', 8, 16, 1}, {'P', 12, 16, 7}}}}},
        {"iNES 3",
         ines_image(2, 4, 3),
         {{"reset", {}, {{'P', 8, 32, 0}, {'C', 0, 8, 0}}},
          {"chr 2", {{0x8000, 2}}, {{'C', 0, 8, 2}, {'P', 8, 32, 0}}},
          {"only 3 bits, then the mask", {{0x8000, 0x0E}}, {{'C', 0, 8, 2}}}}},
        {"iNES 7",
         ines_image(8, 0, 7),
         {{"reset", {}, {{'P', 8, 32, 0}, {'V', 0, 8, 0}, {'M', 0, 0, 2}}},
          {"0x1F: bank 15 folds to 3, upper screen", {{0x8000, 0x1F}}, {{'P', 8, 32, 3}, {'M', 0, 0, 4}}},
          {"0x02", {{0xC123, 0x02}}, {{'P', 8, 32, 2}, {'M', 0, 0, 2}}}}},
        {"iNES 13",
         ines_image(2, 0, 13),
         {{"reset", {}, {{'P', 8, 32, 0}, {'V', 0, 4, 0}, {'V', 4, 4, 0}}},
          {"upper 4 KB bank 3", {{0x8000, 0xFF}}, {{'V', 0, 4, 0}, {'V', 4, 4, 3}}}}},
        {"iNES 34, CHR RAM",
         ines_image(4, 0, 34),
         {{"reset", {}, {{'P', 8, 32, 0}, {'V', 0, 8, 0}}}, {"bank 1", {{0x8000, 1}}, {{'P', 8, 32, 1}}}}},
        {"iNES 34, CHR ROM",
         ines_image(4, 2, 34),
         {{"bank 2", {{0x8000, 2}}, {{'P', 8, 32, 0}, {'C', 0, 4, 2}, {'C', 4, 4, 2}}},
          {"bank 1", {{0x8000, 1}}, {{'P', 8, 32, 1}, {'C', 0, 4, 1}, {'C', 4, 4, 1}}}}},
        {"iNES 66",
         ines_image(8, 4, 66),
         {{"reset", {}, {{'P', 8, 32, 0}, {'C', 0, 8, 0}}},
          {"prg 3 chr 1", {{0x8000, 0x31}}, {{'P', 8, 32, 3}, {'C', 0, 8, 1}}}}},
        {"NES-NROM-128 on 32 KB",
         unif_image("NES-NROM-128", 32 * K, 8 * K),
         {{"reset", {}, {{'P', 8, 16, 0}, {'P', 12, 16, 0}, {'C', 0, 8, 0}}}}},
        {"NES-NROM-256",
         unif_image("NES-NROM-256", 32 * K, 8 * K),
         {{"reset", {}, {{'P', 8, 16, 0}, {'P', 12, 16, 1}, {'C', 0, 8, 0}}}}},
        {"NES-UNROM on 256 KB: three bank bits",
         unif_image("NES-UNROM", 256 * K, 0),
         {{"reset", {}, {{'P', 8, 16, 0}, {'P', 12, 16, 15}, {'V', 0, 8, 0}}},
          {"0x0F", {{0x8000, 0x0F}}, {{'P', 8, 16, 7}, {'P', 12, 16, 15}}}}},
        {"NES-UOROM", unif_image("NES-UOROM", 256 * K, 0), {{"0x0F", {{0x8000, 0x0F}}, {{'P', 8, 16, 15}}}}},
        {"HVC-UN1ROM",
         unif_image("HVC-UN1ROM", 128 * K, 0),
         {{"reset", {}, {{'P', 8, 16, 0}, {'P', 12, 16, 3}}},
          {"bits 2-4", {{0x8000, 0x1C}}, {{'P', 8, 16, 7}, {'P', 12, 16, 3}, {'V', 0, 8, 0}}}}},
        {"NES-CNROM on 64 KB CHR: two bank bits",
         unif_image("NES-CNROM", 32 * K, 64 * K),
         {{"7", {{0x8000, 7}}, {{'P', 8, 32, 0}, {'C', 0, 8, 3}}}}},
        {"NES-AN1ROM on 256 KB: one bank bit",
         unif_image("NES-AN1ROM", 256 * K, 0),
         {{"0x13", {{0x8000, 0x13}}, {{'P', 8, 32, 1}, {'V', 0, 8, 0}, {'M', 0, 0, 4}}}}},
        {"NES-AOROM",
         unif_image("NES-AOROM", 256 * K, 0),
         {{"0x07", {{0x8000, 0x07}}, {{'P', 8, 32, 7}, {'M', 0, 0, 2}}}}},
        {"NES-BNROM", unif_image("NES-BNROM", 128 * K, 0), {{"2", {{0x8000, 2}}, {{'P', 8, 32, 2}, {'V', 0, 8, 0}}}}},
    };
    for (const auto &c : cases) run_board_case(c);
}

// The steps form one sequence and cannot be reordered: mode 2 still relies on the $5116 and $5117
// values written for mode 3, and mode 1 on the $5115 value written for mode 2.
TEST(Mmc5Board, PrgModes) {
    // Bank registers count in 8 KB units whatever the mode, so larger windows drop low bits. In
    // mode 2, 0x85 in $5115 is 8 KB bank 5, shown as 16 KB bank 5 >> 1 = 2. In mode 0, 0x04 in
    // $5117 gives 32 KB bank 4 >> 2 = 1, read from ROM although bit 7 is clear. At $8000 in mode 3
    // a clear bit 7 selects RAM instead, hence PRG bank -1 there. The last step wraps RAM bank 5
    // to 1, as 32 KB hold four banks.
    run_board_case({"iNES 5",
                    ines_image(8, 1, 5),
                    {{"power-on: last 32 KB, RAM bank 0 at $6000", {}, {{'P', 8, 32, 3}, {'S', 6, 8, 0}}},
                     {"mode 3",
                      {{0x5100, 3}, {0x5114, 0x81}, {0x5115, 0x82}, {0x5116, 0x83}, {0x5117, 0x84}},
                      {{'P', 8, 8, 1}, {'P', 10, 8, 2}, {'P', 12, 8, 3}, {'P', 14, 8, 4}}},
                     {"mode 3, RAM at $8000", {{0x5114, 0x02}}, {{'S', 8, 8, 2}, {'P', 8, 8, -1}}},
                     {"mode 2", {{0x5100, 2}, {0x5115, 0x85}}, {{'P', 8, 16, 2}, {'P', 12, 8, 3}, {'P', 14, 8, 4}}},
                     {"mode 1: $5117 at $C000", {{0x5100, 1}}, {{'P', 8, 16, 2}, {'P', 12, 16, 2}, {'S', 8, 8, -1}}},
                     {"mode 0", {{0x5100, 0}, {0x5117, 0x04}}, {{'P', 8, 32, 1}}},
                     {"$6000 RAM bank, folded onto 32 KB", {{0x5113, 0x85}}, {{'S', 6, 8, 1}}}}});
}
