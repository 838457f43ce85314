// MMC1: the serial load rules, bank selection, the 512 KB outer bit, battery RAM and the board names on it.
#include "cart/chips/mmc1.hpp"

#include <gtest/gtest.h>

#include "cart/board_support.hpp"
#include "cart/cart_support.hpp"
#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"

static const size_t K = 1024;

TEST(Mmc1, Mappings) {
    const board_case_t cases[] = {
        {"iNES 1, 256 KB PRG, 128 KB CHR",
         ines_image(16, 16, 1),
         {{"power-on",
           {},
           {{'P', 8, 16, 0}, {'P', 12, 16, 15}, {'C', 0, 4, 0}, {'C', 4, 4, 1}, {'S', 6, 8, 0}, {'M', 0, 0, 2}}},
          {"16 KB at $8000", mmc1_serial(0xE000, 5), {{'P', 8, 16, 5}, {'P', 12, 16, 15}}},
          {"32 KB mode, horizontal, 4 KB CHR",
           mmc1_serial(0x8000, 0x13),
           {{'P', 8, 16, 4}, {'P', 12, 16, 5}, {'M', 0, 0, 0}}},
          {"CHR banks", mmc1_serial(0xA000, 3) + mmc1_serial(0xC000, 6), {{'C', 0, 4, 3}, {'C', 4, 4, 6}}},
          {"16 KB at $C000, vertical", mmc1_serial(0x8000, 0x1A), {{'P', 8, 16, 0}, {'P', 12, 16, 5}, {'M', 0, 0, 1}}},
          {"8 KB CHR mode", mmc1_serial(0x8000, 0x0D), {{'C', 0, 4, 2}, {'C', 4, 4, 3}, {'M', 0, 0, 4}}},
          {"PRG bit 4 unmaps $6000", mmc1_serial(0xE000, 0x10), {{'S', 6, 8, -1}}},
          {"and maps it again", mmc1_serial(0xE000, 0x00), {{'S', 6, 8, 0}}}}},
        {"512 KB PRG, CHR RAM",
         ines_image(32, 0, 1),
         {{"power-on", {}, {{'P', 8, 16, 0}, {'P', 12, 16, 15}, {'V', 0, 4, 0}, {'V', 4, 4, 1}}},
          {"CHR 0 bit 4 picks the upper half", mmc1_serial(0xA000, 0x10), {{'P', 8, 16, 16}, {'P', 12, 16, 31}}},
          {"PRG 3 in the upper half", mmc1_serial(0xE000, 3), {{'P', 8, 16, 19}, {'P', 12, 16, 31}, {'V', 0, 4, 0}}}}},
        {"NES-SNROM by name",
         unif_image("NES-SNROM", 256 * K, 0),
         {{"power-on", {}, {{'P', 8, 16, 0}, {'P', 12, 16, 15}, {'V', 0, 4, 0}, {'V', 4, 4, 1}, {'S', 6, 8, 0}}}}},
    };
    for (const auto &c : cases) run_board_case(c);
}

namespace {
struct Mmc1Serial : ::testing::Test {
    rom_t *r = nullptr;
    void SetUp() override { r = attach(put_file("mmc1.nes", ines_image(16, 0, 1))); }
    void TearDown() override { detach(r); }
    void write(u16 addr, std::initializer_list<u8> bits) {
        for (u8 b : bits) dead6502_write(addr, b);
    }
};
}  // namespace

TEST_F(Mmc1Serial, FiveWritesLoadTheRegister) {
    ASSERT_NE(r, nullptr);
    write(0xE000, {1, 0, 0, 1});
    EXPECT_EQ(mmc1_getlowprg(), 0);  // nothing until the fifth write
    write(0xE000, {1});
    EXPECT_EQ(mmc1_getlowprg(), 0x19 & 0x0F);
    EXPECT_EQ(cpu_prgbank(8, 16384), 9);
    EXPECT_EQ(nes->cpu.readpages[6], nullptr);  // 0x19 has bit 4: RAM off
}

TEST_F(Mmc1Serial, ResetWriteRestartsAndForcesTheLastBankMode) {
    ASSERT_NE(r, nullptr);
    write(0x8000, {0, 0, 0, 0, 0});  // control 0: 32 KB mode
    EXPECT_EQ(mmc1_gethighprg(), 1);
    write(0xE000, {1, 1});
    write(0xE000, {0x80});
    EXPECT_EQ(mmc1_gethighprg(), 15);  // control |= 0x0C at once, though nothing is re-mapped yet
    EXPECT_EQ(cpu_prgbank(12, 16384), 1);
    write(0xE000, {1, 1, 0, 0, 0});  // five fresh bits after the reset write
    EXPECT_EQ(mmc1_getlowprg(), 3);
    EXPECT_EQ(cpu_prgbank(8, 16384), 3);
    EXPECT_EQ(cpu_prgbank(12, 16384), 15);
}

TEST_F(Mmc1Serial, AnotherRegistersRangeRestartsTheLoad) {
    ASSERT_NE(r, nullptr);
    write(0x8000, {1});
    write(0xE000, {0, 1, 0, 0});  // the first $E000 write restarted the shift register
    EXPECT_EQ(mmc1_getlowprg(), 0);
    write(0xE000, {0});
    EXPECT_EQ(mmc1_getlowprg(), 2);
    // Writes anywhere in a register's 8 KB range count as the same register.
    write(0xE000, {1});
    write(0xFFFF, {1, 0, 0, 0});
    EXPECT_EQ(mmc1_getlowprg(), 3);
}

TEST_F(Mmc1Serial, StatePayloadRoundTrips) {
    ASSERT_NE(r, nullptr);
    write(0xE000, {1, 0, 1, 0, 0});  // PRG 5
    write(0xA000, {1, 1});           // two bits of a pending CHR 0 load
    u8 saved[256] = {};
    nes->mapper->state(1, saved);
    const u8 layout[7] = {0x0C, 0, 0, 5, 3, 2, 1};  // control, CHR 0, CHR 1, PRG, latch, latchpos, lastreg
    for (int i = 0; i < 7; i++) EXPECT_EQ(saved[i], layout[i]) << i;
    write(0xE000, {0});
    write(0xE000, {0, 0, 0, 0, 0});
    EXPECT_EQ(cpu_prgbank(8, 16384), 0);
    nes->mapper->state(0, saved);
    EXPECT_EQ(cpu_prgbank(8, 16384), 5);  // the mapping follows the loaded registers
    write(0xA000, {0, 0, 1});             // and the pending serial load resumes
    EXPECT_EQ(mmc1_getlowchr(), 0x13 & 0x1E);
}
