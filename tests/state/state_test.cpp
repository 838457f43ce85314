#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "cart/rom.hpp"
#include "machine/nes.hpp"
#include "platform/file.hpp"
#include "shell/config.hpp"
#include "shell/vimbra.hpp"
#include "state/blocks.hpp"
#include "state/state.hpp"
#include "test_support.hpp"

namespace {
struct Fixture : ::testing::Test {
    rom_t r{};
    void SetUp() override {
        file_init();
        config_defaults();
        std::snprintf(config.statepath, sizeof(config.statepath), "%s/", curdir);
        nes_init();
        std::strcpy(r.filename, "game.nes");
        nes->rom = &r;
    }
    void TearDown() override {
        nes->rom = nullptr;
        std::free(r.disk);
        std::free(r.orig_disk);
        std::free(r.sram);
        std::free(r.vram);
    }
    std::string save(const char *name) {
        std::string path = std::string(curdir) + "/" + name;
        int h = file_open(path.c_str(), "uwb");
        nes_savestate(h);
        file_close(h);
        return read_file(path);
    }
};

// Block identifiers of a state file, in order.
std::string block_list(const std::string &file) {
    std::string ids;
    size_t at = 8;
    while (at + 8 <= file.size()) {
        ids += file.substr(at, 4).c_str();
        ids += ' ';
        u32 size = get_le32(reinterpret_cast<const u8 *>(file.data()) + at + 4);
        at += 8 + size;
    }
    return ids;
}
}  // namespace

TEST_F(Fixture, FileNames) {
    struct Case {
        const char *file;
        int kind;
        const char *expected;
    } cases[] = {
        {"game.NES.GZ", STATE_MACHINE, "game.state"},   {"game.bin", STATE_MACHINE, "game.bin.state"},
        {"quest.FDS", STATE_DISK, "quest.diskstate"},   {"a.unif", STATE_SRAM, "a.sramstate"},
        {"tune.nsf.gz", STATE_MACHINE, "tune.state"},   {"x.nes.bak", STATE_MACHINE, "x.nes.bak.state"},
    };
    for (const Case &c : cases) {
        std::strcpy(r.filename, c.file);
        char name[1024];
        makestatefilename(name, c.kind);
        EXPECT_EQ(std::string(name), std::string(curdir) + "/" + c.expected) << c.file;
    }
}

TEST_F(Fixture, CartridgeWithoutRamsWritesOnlyTheFixedBlocksAndSavesAreRepeatable) {
    nes->ram[5] = 9;
    nes->apuregs[3] = 0x77;
    std::string a = save("a.state"), b = save("b.state");
    EXPECT_EQ(block_list(a), "NES CPU PPU APU MAPR END ");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), 8u + 6 * 8 + 6177 + 16 + 284 + 22 + 257);
}

TEST_F(Fixture, RoundTripOfMachineAndMemories) {
    r.sramsize = 8192;
    r.sram = static_cast<u8 *>(std::calloc(r.sramsize, 1));
    r.sram[100] = 0xAB;
    nes->ram[0x700] = 0x12;
    nes->nametables[3][5] = 0x34;
    nes->cpu.pc = 0xC123;
    nes->cpu.p = 0x65;
    nes->control0 = 0x90;
    nes->sprmem[255] = 0x56;
    nes->scanline = 240;
    std::string saved = save("r.state");
    EXPECT_EQ(block_list(saved), "NES CPU PPU APU MAPR SRAM END ");

    nes_init();
    nes->rom = &r;
    r.sram[100] = 0;
    int h = file_open((std::string(curdir) + "/r.state").c_str(), "rb");
    EXPECT_EQ(nes_loadstate(h), 0);
    file_close(h);
    EXPECT_EQ(r.sram[100], 0xAB);
    EXPECT_EQ(nes->ram[0x700], 0x12);
    EXPECT_EQ(nes->nametables[3][5], 0x34);
    EXPECT_EQ(nes->cpu.pc, 0xC123);
    EXPECT_EQ(nes->cpu.p, 0x65);
    EXPECT_EQ(nes->control0, 0x90);
    EXPECT_EQ(nes->sprmem[255], 0x56);
    EXPECT_EQ(nes->scanline, 240);
    EXPECT_EQ(save("r2.state"), saved);
}

TEST_F(Fixture, OversizedMemoriesAreCutNeverOverrun) {
    r.sramsize = 64 * 1024;  // larger than the SRAM block holds
    r.sram = static_cast<u8 *>(std::calloc(r.sramsize, 1));
    r.sram[32767] = 1;
    r.sram[40000] = 2;
    std::string saved = save("big.state");
    EXPECT_EQ(block_list(saved), "NES CPU PPU APU MAPR SRAM END ");
    // A smaller image reading the same file copies only what its own buffer holds.
    std::free(r.sram);
    r.sramsize = 4096;
    r.sram = static_cast<u8 *>(std::calloc(r.sramsize, 1));
    int h = file_open((std::string(curdir) + "/big.state").c_str(), "rb");
    EXPECT_EQ(nes_loadstate(h), 0);
    file_close(h);
}

TEST_F(Fixture, DiskChangesRoundTrip) {
    r.disksides = 2;
    u32 size = 2 * DISKSIDE_SIZE;
    r.disk = static_cast<u8 *>(std::malloc(size));
    r.orig_disk = static_cast<u8 *>(std::malloc(size));
    for (u32 i = 0; i < size; i++) r.disk[i] = r.orig_disk[i] = static_cast<u8>(i * 7);
    std::strcpy(r.filename, "quest.fds");
    savediskstate();
    std::string unchanged = read_file(std::string(curdir) + "/quest.diskstate");
    ASSERT_EQ(unchanged.size(), 8u + 8 + BLOCKSIZE_DISK + 8);
    EXPECT_EQ(unchanged.find_first_not_of('\0', 17), 8u + 8 + BLOCKSIZE_DISK);  // all differences are 0

    r.disk[10] ^= 0xFF;
    r.disk[DISKSIDE_SIZE + 3] = 0x99;
    savediskstate();
    std::memcpy(r.disk, r.orig_disk, size);
    loaddiskstate();
    EXPECT_EQ(r.disk[10], static_cast<u8>(r.orig_disk[10] ^ 0xFF));
    EXPECT_EQ(r.disk[DISKSIDE_SIZE + 3], 0x99);
    EXPECT_EQ(r.disk[11], r.orig_disk[11]);
}

TEST_F(Fixture, BatterySaveSurvivesAndDamageIsIgnored) {
    r.sramsize = 8192;
    r.sram = static_cast<u8 *>(std::calloc(r.sramsize, 1));
    loadsramstate();  // no file yet: silent
    r.sram[0] = 0x5A;
    r.sram[8191] = 0xA5;
    savesramstate();
    std::string path = std::string(curdir) + "/game.sramstate";
    std::string saved = read_file(path);
    EXPECT_EQ(block_list(saved), "SRAM END ");
    EXPECT_TRUE(read_file(path + ".tmp").empty());
    std::memset(r.sram, 0, r.sramsize);
    loadsramstate();
    EXPECT_EQ(r.sram[0], 0x5A);
    EXPECT_EQ(r.sram[8191], 0xA5);

    write_file(path, saved.substr(0, 1000));  // damaged: nothing applied
    std::memset(r.sram, 0, r.sramsize);
    loadsramstate();
    EXPECT_EQ(r.sram[0], 0);
}
