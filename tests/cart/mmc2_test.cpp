// MMC2 and MMC4: registers, and the CHR latches that tiles $FD and $FE flip.
#include <gtest/gtest.h>

#include <cstring>

#include "cart/board_support.hpp"
#include "cart/cart_support.hpp"
#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "machine/nes.hpp"
#include "ppu/draw.hpp"

// Checks which banks the two boards map, first from register writes alone and then as tiles go by.
// The tables go through run_board_case, while the latch tests attach an image, set the CHR
// registers, trigger the mapper's tile hook and read the result back with ppu_chrbank. They share
// the global nes, so one image is detached before the next is attached.
static const size_t K = 1024;

TEST(Mmc2Mmc4, Mappings) {
    // Both CHR halves start on their $FD registers, $B000 and $D000, so the 4 and 6 written for
    // $FE must not show yet. 0x25 exceeds the 32 CHR banks of 4 KB and comes out as 5.
    const std::vector<bus_write_t> latches = {{0xA000, 5}, {0xB000, 3}, {0xC000, 4}, {0xD000, 0x25}, {0xE000, 6}};
    // An expectation holds kind, first slot, size in KB and a bank number counted in that size:
    // {'P', 12, 16, 7} is 16 KB bank 7 at $C000.
    const board_case_t cases[] = {
        {"iNES 9",
         ines_image(8, 16, 9),
         {{"power-on",
           {},
           {{'P', 8, 8, 0}, {'P', 10, 8, 13}, {'P', 12, 8, 14}, {'P', 14, 8, 15}, {'C', 0, 4, 0}, {'C', 4, 4, 0}}},
          {"registers", latches, {{'P', 8, 8, 5}, {'P', 10, 8, 13}, {'C', 0, 4, 3}, {'C', 4, 4, 5}}},
          {"bit 0 clear: vertical", {{0xF000, 0}}, {{'M', 0, 0, 1}}},
          {"bit 0 set: horizontal", {{0xF000, 1}}, {{'M', 0, 0, 0}}},
          {"PRG keeps four bits", {{0xAFFF, 0x1F}}, {{'P', 8, 8, 15}}}}},
        {"iNES 10",
         ines_image(8, 16, 10),
         {{"power-on", {}, {{'P', 8, 16, 0}, {'P', 12, 16, 7}, {'S', 6, 8, 0}}},
          {"registers", latches, {{'P', 8, 16, 5}, {'P', 12, 16, 7}, {'C', 0, 4, 3}, {'C', 4, 4, 5}}}}},
        {"NES-PNROM by name",
         unif_image("NES-PNROM", 128 * K, 128 * K),
         {{"registers", latches, {{'P', 8, 8, 5}, {'P', 14, 8, 15}, {'C', 4, 4, 5}}}}},
        {"NES-FKROM by name",
         unif_image("NES-FKROM", 256 * K, 128 * K),
         {{"registers", latches, {{'P', 8, 16, 5}, {'P', 12, 16, 15}, {'S', 6, 8, 0}}}}},
    };
    for (const auto &c : cases) run_board_case(c);
}

TEST(Mmc2Mmc4, TilesFdAndFeSwitchTheirHalfAtOnce) {
    for (int mapper : {9, 10}) {
        SCOPED_TRACE(mapper);
        rom_t *r = attach(put_file("latch.nes", ines_image(8, 16, mapper)));
        ASSERT_NE(r, nullptr);
        ASSERT_NE(nes->mapper->tile, nullptr);
        for (bus_write_t w : {bus_write_t{0xB000, 3}, {0xC000, 4}, {0xD000, 5}, {0xE000, 6}})
            nes->cpu.writefuncs[w.addr >> 12](w.addr, w.value);
        struct row_t {
            u8 tile;
            int table, low, high;
        } rows[] = {
            {0xFE, 0, 4, 5},  // the $FE tile itself is already drawn from the new bank
            {0x20, 0, 4, 5}, {0xFE, 1, 4, 6}, {0xFD, 1, 4, 5}, {0xFD, 0, 3, 5}, {0xFF, 1, 3, 5}, {0xFE, 1, 3, 6},
        };
        // Rows build on each other: 0x20 and 0xFF must keep the banks the row before left.
        for (const auto &row : rows) {
            nes->mapper->tile(row.tile, row.table);
            EXPECT_EQ(ppu_chrbank(0, 4096), row.low) << int(row.tile) << "/" << row.table;
            EXPECT_EQ(ppu_chrbank(4, 4096), row.high) << int(row.tile) << "/" << row.table;
        }
        // The latch states belong to the saved state and come back with it.
        u8 saved[256] = {};
        nes->mapper->state(1, saved);
        EXPECT_EQ(saved[6], 0);  // LatchAState
        EXPECT_EQ(saved[7], 1);  // LatchBState
        // Flip both latches, to banks 4 and 5, so the 3 and 6 below can only come from the loaded
        // state.
        nes->mapper->tile(0xFE, 0);
        nes->mapper->tile(0xFD, 1);
        nes->mapper->state(0, saved);
        EXPECT_EQ(ppu_chrbank(0, 4096), 3);
        EXPECT_EQ(ppu_chrbank(4, 4096), 6);
        detach(r);
    }
}

// Through the real renderer: the hook runs before the tile is fetched, so the $FE tile shows the new bank.
TEST(Mmc2Mmc4, RendererDrawsTheSwitchingTileFromTheNewBank) {
    std::string img = ines_image(8, 16, 9);
    const size_t chr = 16 + 8 * 16384;
    for (int bank : {3, 4}) {
        // A tile takes 16 bytes, so bank 3's $FE starts 3 * 4096 + 0xFE * 16 = 16352 bytes into
        // the CHR data.
        size_t tile = chr + bank * 4096 + 0xFE * 16;
        for (int i = 0; i < 8; i++) img[tile + i] = '\xFF';                      // plane 0
        for (int i = 8; i < 16; i++) img[tile + i] = bank == 3 ? '\xFF' : '\0';  // plane 1
    }
    rom_t *r = attach(put_file("render.nes", img));
    ASSERT_NE(r, nullptr);
    nes->cpu.writefuncs[0xB](0xB000, 3);
    nes->cpu.writefuncs[0xC](0xC000, 4);
    // Without bank 3 mapped first, colour 1 would not prove that the latch flipped.
    ASSERT_EQ(ppu_chrbank(0, 4096), 3);
    std::memset(nes->nametables, 0, sizeof(nes->nametables));
    // The other tiles stay 0 and flip nothing, so bank 4 is still mapped after the line.
    nes->nametables[0][0] = 0xFE;
    nes->control0 = 0;
    nes->control1 = 0x08;
    nes->scroll = 0;
    nes->scrollx = 0;
    ppu_drawline(screenline);
    for (int x = 0; x < 8; x++) EXPECT_EQ(screenline[8 + x] & 3, 1) << x;  // bank 4's $FE: colour 1, not bank 3's 3
    EXPECT_EQ(ppu_chrbank(0, 4096), 4);
    detach(r);
}
