// Self-flashing boards keep their saves in the PRG: the flash save file beside the battery save brings them
// back at the next load, is written only when the flash changed, and is checked before it is applied.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cart/chips/flash.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"
#include "shell/vimbra.hpp"
#include "state/state.hpp"
#include "test_support.hpp"

namespace {
std::string flash_file() {
    char name[1024];
    makestatefilename(name, STATE_FLASH);
    return name;
}

// Frames as the main loop runs them, with the periodic flush of saves.
void run(int frames) {
    for (int i = 0; i < frames; i++) {
        ASSERT_EQ(nes_frame(), 0);
        sramstate_frame();
    }
}

bool exists(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}
}  // namespace

// The assembled UNROM 512 image programs $42 into bank 3 at $8005 and leaves at $F2 what the byte held
// before: $FF on a fresh flash, $42 when the save of an earlier run came back.
TEST(FlashSave, RoundTripThroughTheSaveFile) {
    const std::string home = test_fresh_home();
    vimbra_startup_headless();
    const std::string image = home + "/unrom512.nes";
    write_file(image, read_file(std::string(VIMBRA_TEST_IMAGES) + "/unrom512.nes"));

    ASSERT_EQ(loadrom(image.c_str()), 0);
    const std::string path = flash_file();
    EXPECT_NE(path.find("unrom512.flash"), std::string::npos) << path;
    run(10);
    EXPECT_EQ(dead6502_read(0xF1), 0xA5);
    EXPECT_EQ(dead6502_read(0xF2), 0xFF);
    const u32 size = nes->rom->prgsize;
    const u32 crc = nes->rom->imagecrc;
    unloadrom();  // the flash changed: written at unload, as battery RAM is
    std::string saved = read_file(path);
    ASSERT_EQ(saved.size(), FLASH_HEADER + size);
    EXPECT_EQ(saved.substr(0, 8), "VBFLASH1");
    EXPECT_EQ(static_cast<u8>(saved[FLASH_HEADER + 3 * 16384 + 5]), 0x42);
    EXPECT_FALSE(exists(path + ".tmp"));

    ASSERT_EQ(loadrom(image.c_str()), 0);
    EXPECT_EQ(nes->rom->prg[3 * 16384 + 5], 0x42);
    EXPECT_EQ(nes->rom->imagecrc, crc) << "the image's identity is its file, not its flash";
    run(10);
    EXPECT_EQ(dead6502_read(0xF2), 0x42);
    EXPECT_EQ(dead6502_read(0xF0), 0);
    // Programming the same byte again changes nothing, so nothing is written.
    std::remove(path.c_str());
    run(SRAM_FLUSHFRAMES);
    unloadrom();
    EXPECT_FALSE(exists(path));

    // Damaged files are not applied: cut short, one byte too long, another PRG size.
    for (const std::string &bad : {saved.substr(0, saved.size() - 1), saved + "x",
                                   saved.substr(0, 8) + std::string(1, '\x01') + saved.substr(9)}) {
        write_file(path, bad);
        ASSERT_EQ(loadrom(image.c_str()), 0);
        EXPECT_EQ(nes->rom->prg[3 * 16384 + 5], 0xFF);
        unloadrom();
    }

    // Another image's save under this name is not applied and stays whole beside it.
    std::string other = saved;
    other[12] = static_cast<char>(other[12] ^ 1);
    write_file(path, other);
    ASSERT_EQ(loadrom(image.c_str()), 0);
    EXPECT_EQ(nes->rom->prg[3 * 16384 + 5], 0xFF);
    char aside[32];
    std::snprintf(aside, sizeof aside, ".%08X", static_cast<unsigned>(crc ^ 1));
    EXPECT_EQ(read_file(path + aside), other);
    // A change is written within the flush interval while the game runs.
    run(10);
    EXPECT_FALSE(exists(path));
    run(SRAM_FLUSHFRAMES);
    EXPECT_EQ(read_file(path).size(), FLASH_HEADER + size);
    test_stop_program();
}

TEST(FlashSave, OnlyTheFlashBoardsHaveOne) {
    rom_t r{};
    u8 prg[16] = {};
    r.prg = prg;
    r.prgsize = sizeof prg;
    const struct {
        int mapper, submapper;
        u8 flags6;
        bool flash;
    } rows[] = {{111, 0, 0, true},    {30, 0, 0x02, true}, {30, 0, 0, false}, {30, 1, 0, true},   {30, 2, 0x02, false},
                {30, 3, 0x02, false}, {30, 4, 0x02, true}, {30, 4, 0, false}, {2, 0, 0x02, false}};
    for (const auto &row : rows) {
        r.mapper = row.mapper;
        r.submapper = row.submapper;
        r.ines_flags6 = row.flags6;
        EXPECT_EQ(flash_onboard(&r), row.flash) << row.mapper << "." << row.submapper;
    }
}
