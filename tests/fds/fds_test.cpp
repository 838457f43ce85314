// The disk system on generated disks: the loader, the drive's registers and interrupts, flipping, the drive's
// state, every native call of the high-level BIOS, our BIOS's boot, the stand-in maker's BIOS, and disk-change
// files.
#include "fds/fds.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cart/cart_support.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "fds/hle_fds.hpp"
#include "fds/hle_fds_calls.hpp"
#include "fds/nes_fds.hpp"
#include "gui/menubar.hpp"
#include "machine/nes.hpp"
#include "platform/file.hpp"
#include "platform/input.hpp"
#include "ppu/io.hpp"
#include "shell/config.hpp"
#include "shell/vimbra.hpp"
#include "state/state.hpp"
#include "test_support.hpp"

namespace {

struct file_spec_t {
    u8 id;
    const char *name;
    u16 load;
    u8 kind;
    std::vector<u8> data;
};

// One side: the disk information block, the file count block, then each file's header and data blocks.
std::string side_image(const std::vector<file_spec_t> &files, u8 bootlimit, int count = -1, u8 sidenum = 0) {
    std::string s(FDS_SIDESIZE, '\0');
    s[0] = 1;
    std::memcpy(s.data() + 1, "*NINTENDO-HVC*", 14);
    s[15] = 0x21;
    std::memcpy(s.data() + 16, "TST ", 4);
    s[21] = static_cast<char>(sidenum);
    s[25] = static_cast<char>(bootlimit);
    s[56] = 2;
    s[57] = static_cast<char>(count < 0 ? files.size() : static_cast<size_t>(count));
    size_t p = 57;
    int number = 0;
    for (const file_spec_t &f : files) {
        s[p + 1] = 3;
        s[p + 2] = static_cast<char>(number++);
        s[p + 3] = static_cast<char>(f.id);
        std::memcpy(s.data() + p + 4, f.name, 8);
        s[p + 12] = static_cast<char>(f.load & 0xFF);
        s[p + 13] = static_cast<char>(f.load >> 8);
        s[p + 14] = static_cast<char>(f.data.size() & 0xFF);
        s[p + 15] = static_cast<char>(f.data.size() >> 8);
        s[p + 16] = static_cast<char>(f.kind);
        s[p + 17] = 4;
        std::memcpy(s.data() + p + 18, f.data.data(), f.data.size());
        p += 17 + f.data.size();
    }
    return s;
}

std::string disk_file(const std::vector<std::string> &sides, bool header = true, int claimed = -1) {
    std::string img;
    if (header) {
        img.assign(16, '\0');
        std::memcpy(img.data(), "FDS\x1A", 4);
        img[4] = static_cast<char>(claimed < 0 ? sides.size() : static_cast<size_t>(claimed));
    }
    for (const std::string &s : sides) img += s;
    return img;
}

std::vector<u8> bytes(size_t n, u8 seed) {
    std::vector<u8> v(n);
    for (size_t i = 0; i < n; i++) v[i] = static_cast<u8>(seed + i * 3);
    return v;
}

// A boot disk: code at $6000 that stores $42 at $0200 and waits, the vectors, 16 bytes of CHR, and a file
// above the boot limit that must stay on the disk.
std::string boot_side() {
    std::vector<u8> code = {0xA9, 0x42, 0x8D, 0x00, 0x02, 0x4C, 0x05, 0x60, 0x40};
    std::vector<u8> vectors = {0x08, 0x60, 0x08, 0x60, 0x08, 0x60, 0x00, 0x60, 0x08, 0x60};
    return side_image({{0, "CODE    ", 0x6000, 0, code},
                       {1, "VECTORS ", 0xDFF6, 0, vectors},
                       {2, "CHR     ", 0x0000, 1, bytes(16, 0x11)},
                       {9, "LATER   ", 0x7000, 0, bytes(4, 0x99)}},
                      2);
}

std::string built_hle_bios() { return read_file(std::string(VIMBRA_TEST_IMAGES) + "/../hle_fds.bin"); }

struct DiskSystem : ::testing::Test {
    rom_t *rom = nullptr;
    void SetUp() override {
        test_fresh_home();
        config_defaults();
        config.soundenabled = 0;
        const std::string bios = built_hle_bios();
        ASSERT_EQ(bios.size(), sizeof(hle_fds_rom)) << "hle_fds.bin not built";
        std::memcpy(hle_fds_rom, bios.data(), bios.size());
        nes->hlefds = hle_fds_rom;
        nes->disksys = nullptr;
        std::memset(joykeys, 0, sizeof(joykeys));
    }
    void TearDown() override {
        if (rom) detach(rom);
        nes->hlefds = nullptr;
        nes->disksys = nullptr;
        std::memset(joykeys, 0, sizeof(joykeys));
    }
    rom_t *load(const std::string &image, const char *name = "disk.fds") {
        rom = attach(put_file(name, image));
        return rom;
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) ASSERT_EQ(nes_frame(), 0);
    }
    // A native call as our BIOS makes it: the game's return address R on top of the stack, the inline
    // parameters from R + 1.
    void call(int index, std::vector<u16> params, u16 r = 0x7002) {
        for (size_t i = 0; i < params.size(); i++) {
            dead6502_write(r + 1 + 2 * i, static_cast<u8>(params[i]));
            dead6502_write(r + 2 + 2 * i, static_cast<u8>(params[i] >> 8));
        }
        nes->cpu.s = 0xFD;
        dead6502_write(0x01FE, static_cast<u8>(r));
        dead6502_write(0x01FF, static_cast<u8>(r >> 8));
        hle_call(index);
    }
    u16 returned() { return static_cast<u16>(dead6502_read(0x01FE) | dead6502_read(0x01FF) << 8); }
    void poke(u16 a, std::vector<u8> v) {
        for (size_t i = 0; i < v.size(); i++) dead6502_write(a + i, v[i]);
    }
};

std::string gzip(const std::string &path, const std::string &data) {
    gzFile g = gzopen(path.c_str(), "wb");
    gzwrite(g, data.data(), static_cast<unsigned>(data.size()));
    gzclose(g);
    return path;
}

TEST_F(DiskSystem, LoaderTable) {
    const std::string one = side_image({}, 0), two = side_image({}, 0, -1, 1);
    struct case_t {
        const char *name;
        std::string image;
        int sides;  // 0: refused
        const char *log;
    };
    const case_t cases[] = {
        {"one side with header", disk_file({one}), 1, "load_fds_header: 1 sides (63kb)\n"},
        {"two sides with header", disk_file({one, two}), 2, "load_fds_header: 2 sides (127kb)\n"},
        {"two sides without header", disk_file({one, two}, false), 2, "2 sides (127kb)"},
        {"header says no side", disk_file({one}, true, 0), 0, "no disk sides"},
        {"header says more sides than the file holds", disk_file({one}, true, 3), 0, "says 3 sides, the file holds 1"},
        {"short last side", disk_file({one, two}).substr(0, 16 + FDS_SIDESIZE + 100), 2,
         "error reading all of disk data"},
        {"header only", disk_file({}, true, 1), 0, "says 1 sides, the file holds 0"},
    };
    for (const case_t &c : cases) {
        log_capture cap;
        rom_t *r = rom_load(put_file("t.fds", c.image).c_str());
        EXPECT_NE(cap.text().find(c.log), std::string::npos) << c.name << "\n" << cap.text();
        if (c.sides == 0) {
            EXPECT_EQ(r, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->mapper, 20) << c.name;
        EXPECT_EQ(r->disksides, c.sides) << c.name;
        EXPECT_EQ(std::memcmp(r->disk, r->orig_disk, r->disksides * FDS_SIDESIZE), 0) << c.name;
        EXPECT_EQ(std::memcmp(r->disk, one.data(), 100), 0) << c.name;
        rom_unload(r);
    }
    // The missing part of a short side reads as zeros.
    rom_t *r = rom_load(
        put_file("short.fds", disk_file({one, std::string(FDS_SIDESIZE, '\x55')}).substr(0, 16 + FDS_SIDESIZE + 10))
            .c_str());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->disk[FDS_SIDESIZE + 9], 0x55);
    for (u32 i = FDS_SIDESIZE + 10; i < 2 * FDS_SIDESIZE; i++) ASSERT_EQ(r->disk[i], 0) << i;
    rom_unload(r);
    // Compressed images read the same.
    r = rom_load(gzip(test_fresh_home() + "/g.fds.gz", disk_file({one, two})).c_str());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->disksides, 2);
    rom_unload(r);
}

TEST_F(DiskSystem, BiosChoiceAndMissingOrDamagedBios) {
    const std::string img = disk_file({side_image({}, 0)});
    {
        log_capture cap;
        rom_t *r = rom_load(put_file("a.fds", img).c_str());
        ASSERT_NE(r, nullptr);
        EXPECT_NE(cap.text().find("using hle fds bios\n"), std::string::npos);
        EXPECT_EQ(config.fdsbios, 1);
        rom_unload(r);
    }
    // Only ours, but damaged: nothing to run.
    hle_fds_rom[3] ^= 0xFF;
    {
        log_capture cap;
        EXPECT_EQ(rom_load(put_file("b.fds", img).c_str()), nullptr);
        EXPECT_NE(cap.text().find("fds bios not loaded, cannot load fds disk"), std::string::npos) << cap.text();
    }
    // Only the maker's.
    std::vector<u8> standin(8192, 0);
    nes->disksys = standin.data();
    {
        log_capture cap;
        rom_t *r = rom_load(put_file("c.fds", img).c_str());
        ASSERT_NE(r, nullptr);
        EXPECT_NE(cap.text().find("using nintendo fds bios\n"), std::string::npos);
        EXPECT_EQ(config.fdsbios, 0);
        rom_unload(r);
    }
    nes->disksys = nullptr;
}

// Register sequences driven straight through the CPU's data path.
TEST_F(DiskSystem, DriveRegisters) {
    std::string side = side_image({}, 0);
    ASSERT_NE(load(disk_file({side})), nullptr);
    EXPECT_EQ(dead6502_read(0x4033), 0x80);
    dead6502_write(0x4023, 0x83);
    dead6502_write(0x4025, 0x26);  // head to the start, motor off
    EXPECT_EQ(dead6502_read(0x4032), 0x42);
    EXPECT_EQ(dead6502_read(0x4031), 0x01);
    for (int i = 1; i < 15; i++) EXPECT_EQ(dead6502_read(0x4031), static_cast<u8>("*NINTENDO-HVC*"[i - 1])) << i;
    dead6502_write(0x4025, 0x25);  // motor on, scanning
    EXPECT_EQ(dead6502_read(0x4032), 0x40);
    // Write mode from position 15: two bytes are swallowed, the third lands two bytes behind the head.
    dead6502_write(0x4025, 0x21);
    dead6502_write(0x4024, 0xA1);
    dead6502_write(0x4024, 0xA2);
    EXPECT_EQ(std::memcmp(rom->disk, side.data(), 100), 0);
    dead6502_write(0x4024, 0xA3);
    EXPECT_EQ(rom->disk[13], 0xA3);
    // With disk writes disabled in $4023 nothing lands.
    dead6502_write(0x4023, 0x82);
    rom->disk[13] = 0;
    dead6502_write(0x4024, 0xA4);
    EXPECT_EQ(rom->disk[13], 0);
    // Mirroring follows bit 3.
    dead6502_write(0x4025, 0x2E);
    EXPECT_EQ(ppu_mirroring_now(), 0);
    dead6502_write(0x4025, 0x26);
    EXPECT_EQ(ppu_mirroring_now(), 1);
}

// A game-side program at $6000 with its IRQ at $6100 counting into $10; our BIOS sends IRQs to the game with
// $0101 = $C0.
struct IrqProgram {
    static void install(const std::vector<u8> &main) {
        for (size_t i = 0; i < main.size(); i++) dead6502_write(0x6000 + i, main[i]);
        const std::vector<u8> handler = {0xE6, 0x10, 0xAD, 0x30, 0x40, 0x40};  // INC $10, LDA $4030, RTI
        for (size_t i = 0; i < handler.size(); i++) dead6502_write(0x6100 + i, handler[i]);
        dead6502_write(0x6200, 0x40);
        const u8 vectors[] = {0x00, 0x62, 0x00, 0x62, 0x00, 0x62, 0x00, 0x60, 0x00, 0x61};
        for (int i = 0; i < 10; i++) dead6502_write(0xDFF6 + i, vectors[i]);
        dead6502_write(0x0100, 0xC0);
        dead6502_write(0x0101, 0xC0);
        dead6502_write(0x0010, 0);
        dead6502_write(0x2000, 0);
        dead6502_write(0x4023, 0x83);  // disk registers on, as the BIOS leaves them
        dead6502_write(0x4017, 0x40);  // and the sound unit's frame interrupt off
        nes->cpu.pc = 0x6000;
    }
};

TEST_F(DiskSystem, TimerIrqRepeatsAndOneShotStops) {
    ASSERT_NE(load(disk_file({side_image({}, 0)})), nullptr);
    struct case_t {
        const char *name;
        u8 control;
        int frames, low, high;
    };
    const case_t cases[] = {
        {"latch 1000 repeating: every 1001 cycles", 3, 1, 29, 30},
        {"latch 1000 one-shot: once", 2, 2, 1, 1},
        {"timer off: never", 0, 1, 0, 0},
    };
    for (const case_t &c : cases) {
        // CLI; latch 1000; $4022 = control; JMP *
        IrqProgram::install({0x58, 0xA9, 0xE8, 0x8D, 0x20, 0x40, 0xA9, 0x03, 0x8D, 0x21, 0x40, 0xA9, c.control, 0x8D,
                             0x22, 0x40, 0x4C, 0x10, 0x60});
        frames(c.frames);
        const int n = dead6502_read(0x0010);
        EXPECT_GE(n, c.low) << c.name;
        EXPECT_LE(n, c.high) << c.name;
        dead6502_write(0x4022, 0);
    }
}

TEST_F(DiskSystem, TransferIrqDeliversTheSideByteByByte) {
    std::string side = side_image({}, 0);
    ASSERT_NE(load(disk_file({side})), nullptr);
    // CLI; LDX #0; $4025 = $26 (head to start); $4025 = $A5 (read, transfer IRQ on); JMP *
    IrqProgram::install(
        {0x58, 0xA2, 0x00, 0xA9, 0x26, 0x8D, 0x25, 0x40, 0xA9, 0xA5, 0x8D, 0x25, 0x40, 0x4C, 0x0D, 0x60});
    // IRQ: LDA $4031; STA $0300,X; INX; BNE +; DEX; + RTI (the index stops at 255)
    const std::vector<u8> handler = {0xAD, 0x31, 0x40, 0x9D, 0x00, 0x03, 0xE8, 0xD0, 0x01, 0xCA, 0x40};
    for (size_t i = 0; i < handler.size(); i++) dead6502_write(0x6100 + i, handler[i]);
    frames(1);
    // One byte about every 100 cycles: over 250 in a frame; the first 200 must be the side's.
    for (int i = 0; i < 200; i++) ASSERT_EQ(dead6502_read(0x0300 + i), static_cast<u8>(side[i])) << i;
}

TEST_F(DiskSystem, FlippingValidMissingAndEmptySides) {
    ASSERT_NE(load(disk_file({side_image({}, 0), side_image({}, 0, -1, 1)})), nullptr);
    const int key = config.guikeys[3];
    auto flip = [&] {
        joykeys[key] = 1;
        fds_line(0, 0);
        joykeys[key] = 0;
    };
    auto wait = [&](int n) {
        for (int i = 0; i < n; i++) fds_line(0, 0);
    };
    EXPECT_EQ(disknum, 0);
    flip();
    EXPECT_EQ(dead6502_read(0x4032), 0x47);
    wait(FDS_FLIPFRAMES - 1);
    EXPECT_EQ(dead6502_read(0x4032), 0x47);
    wait(1);
    EXPECT_EQ(disknum, 1);
    EXPECT_NE(dead6502_read(0x4032), 0x47);
    // Nothing in between puts the old side back.
    wait(10);
    EXPECT_EQ(disknum, 1);
    detach(rom);

    // A one-sided disk has no side B: the drive stays empty and no access reaches the data.
    ASSERT_NE(load(disk_file({side_image({}, 0)})), nullptr);
    flip();
    wait(FDS_FLIPFRAMES);
    EXPECT_EQ(disknum, FDS_NODISK);
    EXPECT_EQ(dead6502_read(0x4032), 0x47);
    EXPECT_EQ(dead6502_read(0x4031), 0);
    dead6502_write(0x4023, 0x83);
    dead6502_write(0x4025, 0x20);
    for (int i = 0; i < 5; i++) dead6502_write(0x4024, 0x77);
    EXPECT_EQ(std::memcmp(rom->disk, rom->orig_disk, FDS_SIDESIZE), 0);
    // The native calls answer "no disk" and write nothing.
    poke(0x0300, {0x12, 'N', 'E', 'W', 'F', 'I', 'L', 'E', ' ', 0x00, 0x60, 0x04, 0x00, 0x00, 0x00, 0x60, 0x00});
    nes->cpu.y = 0xFF;
    call(0x01, {0x0310, 0x0300});
    EXPECT_EQ(nes->cpu.a, 1);
    EXPECT_EQ(returned(), 0x7006);
    EXPECT_EQ(std::memcmp(rom->disk, rom->orig_disk, FDS_SIDESIZE), 0);
    // Turned back by the menu's command, which presses the same key for one pass: side A is in again.
    click_flipdisk();
    fds_line(0, 0);
    std::memset(joykeys, 0, sizeof(joykeys));
    EXPECT_EQ(dead6502_read(0x4032), 0x47);
    wait(FDS_FLIPFRAMES);
    EXPECT_EQ(disknum, 0);
}

TEST_F(DiskSystem, DriveStateRoundTripsAndBadSidesAreRefusedWhole) {
    ASSERT_NE(load(disk_file({side_image({}, 0), side_image({}, 0, -1, 1)})), nullptr);
    dead6502_write(0x4025, 0x26);
    for (int i = 0; i < 40; i++) dead6502_read(0x4031);
    dead6502_write(0x4020, 0x34);
    dead6502_write(0x4021, 0x12);
    fds_setdisk(1);
    const std::string path = test_fresh_home() + "/s.state";
    ASSERT_EQ(state_writefile(path.c_str(), nes_savestate), 0);
    const std::string saved = read_file(path);

    fds_setdisk(0);
    dead6502_write(0x4025, 0x26);
    int h = file_open(path.c_str(), "rb");
    ASSERT_EQ(nes_loadstate(h), 0);
    file_close(h);
    EXPECT_EQ(disknum, 1);
    u8 block[256] = {};
    fds_state(1, block);
    EXPECT_EQ(block[8] | block[9] << 8, 40);
    EXPECT_EQ(block[12] | block[13] << 8, 0x1234);
    // The loaded side stays in: the flip step does not put an older one back.
    for (int i = 0; i < 3; i++) fds_line(0, 0);
    EXPECT_EQ(disknum, 1);

    // Side 5 of a two-sided disk, and a head beyond the side: refused before anything changes.
    const size_t mapr = saved.find("MAPR");
    ASSERT_NE(mapr, std::string::npos);
    for (const auto &[offset, value] : std::vector<std::pair<int, u8>>{{0, 5}, {9, 0xFF}}) {
        std::string bad = saved;
        // The tag, the 32-bit length, then byte 0 of the block; the drive's bytes follow.
        bad[mapr + 4 + 4 + 1 + offset] = static_cast<char>(value);
        write_file(path, bad);
        dead6502_write(0x0000, 0x5A);
        h = file_open(path.c_str(), "rb");
        EXPECT_EQ(nes_loadstate(h), 1);
        file_close(h);
        EXPECT_EQ(dead6502_read(0x0000), 0x5A);
        EXPECT_EQ(disknum, 1);
    }
}

TEST_F(DiskSystem, LoadFilesByListAndByBootRequest) {
    ASSERT_NE(load(disk_file({side_image({{0, "ZERO    ", 0x6000, 0, bytes(8, 0x10)},
                                          {1, "ONE     ", 0x6100, 0, bytes(8, 0x20)},
                                          {2, "TWO     ", 0x0100, 1, bytes(8, 0x30)}},
                                         1)})),
              nullptr);
    poke(0x0300, {0x01, 0x02, 0xFF});
    poke(0x0310, {0x00});
    call(0x00, {0x0310, 0x0300});
    EXPECT_EQ(nes->cpu.y, 2);
    EXPECT_EQ(nes->cpu.a, 0);
    EXPECT_EQ(returned(), 0x7006);
    EXPECT_NE(dead6502_read(0x6000), 0x10);
    EXPECT_EQ(dead6502_read(0x6100), 0x20);
    EXPECT_EQ(dead6502_read(0x6107), static_cast<u8>(0x20 + 21));
    EXPECT_EQ(ppumem_read(0x0100), 0x30);

    // Boot request: ids up to the limit (1), from the side in the drive, which goes back to side 0.
    poke(0x6100, std::vector<u8>(8, 0));
    poke(0x0300, {0xFF});
    call(0x00, {0x0310, 0x0300});
    EXPECT_EQ(nes->cpu.y, 2);
    EXPECT_EQ(dead6502_read(0x6000), 0x10);
    EXPECT_EQ(dead6502_read(0x6100), 0x20);
}

TEST_F(DiskSystem, LoadFilesStaysInsideTheSideAndTheAddressSpaces) {
    std::string side =
        side_image({{0, "TOP     ", 0xFFF8, 0, bytes(0x20, 0x40)}, {1, "PPUTOP  ", 0x3FF0, 1, bytes(0x40, 0x50)}}, 1);
    // A last file whose size runs past the end of the side.
    side[57] = 3;
    size_t p = 57 + 17 + 0x20 + 17 + 0x40;
    side[p + 3] = 1;
    side[p + 14] = static_cast<char>(0xFF);
    side[p + 15] = static_cast<char>(0xFF);
    side[p + 12] = 0x00;
    side[p + 13] = 0x60;
    ASSERT_NE(load(disk_file({side})), nullptr);
    dead6502_write(0x0000, 0xC3);
    poke(0x0300, {0xFF});
    call(0x00, {0x0310, 0x0300});
    EXPECT_EQ(nes->cpu.y, 3);
    EXPECT_EQ(dead6502_read(0x0000), 0xC3) << "a load past $FFFF wrapped into work RAM";
    EXPECT_EQ(ppumem_read(0x0000), 0) << "a load past $3FFF wrapped into pattern memory";
}

TEST_F(DiskSystem, GetDiskInfoFillsIdFilesAndSize) {
    ASSERT_NE(load(disk_file({side_image({{0, "AAAAAAAA", 0x6000, 0, bytes(5, 1)},
                                          {1, "BBBBBBBB", 0x6100, 0, bytes(7, 1)},
                                          {7, "CCCCCCCC", 0x6200, 0, bytes(9, 1)}},
                                         1)})),
              nullptr);
    poke(0x0400, std::vector<u8>(64, 0xEE));
    call(0x04, {0x0400});
    EXPECT_EQ(returned(), 0x7004);
    EXPECT_EQ(dead6502_read(0x0400), 0x21);
    EXPECT_EQ(dead6502_read(0x0401), 'T');
    EXPECT_EQ(dead6502_read(0x0407), 1);  // disk number 0
    EXPECT_EQ(dead6502_read(0x0408), 0);
    EXPECT_EQ(dead6502_read(0x040A), 3);
    EXPECT_EQ(dead6502_read(0x040B + 18), 7);
    EXPECT_EQ(dead6502_read(0x040B + 19), 'C');
    const u32 end = 57 + 3 * 17 + 5 + 7 + 9;
    EXPECT_EQ(dead6502_read(0x0400 + 38), end >> 8);
    EXPECT_EQ(dead6502_read(0x0400 + 39), end & 0xFF);
    EXPECT_EQ(dead6502_read(0x0400 + 40), 0xEE) << "11 + 27 + 2 bytes, no more";
}

TEST_F(DiskSystem, WriteFileAppendsAndReplaces) {
    ASSERT_NE(load(disk_file({side_image({{0, "ZERO    ", 0x6000, 0, bytes(8, 0x10)},
                                          {1, "ONE     ", 0x6100, 0, bytes(8, 0x20)},
                                          {2, "TWO     ", 0x6200, 0, bytes(8, 0x30)}},
                                         1)})),
              nullptr);
    poke(0x0500, {0xAB, 0xCD, 0xEF, 0x01});
    // id $12 "SAVEDATA" to $6300, 4 bytes, CPU kind, from $0500 in CPU memory.
    poke(0x0300, {0x12, 'S', 'A', 'V', 'E', 'D', 'A', 'T', 'A', 0x00, 0x63, 0x04, 0x00, 0x00, 0x00, 0x05, 0x00});
    nes->cpu.y = 0xFF;
    call(0x01, {0x0310, 0x0300});
    EXPECT_EQ(nes->cpu.a, 0);
    EXPECT_EQ(returned(), 0x7006);
    EXPECT_EQ(rom->disk[57], 4);
    EXPECT_EQ(dead6502_read(0x0006), 4);
    const u32 p = 57 + 3 * 17 + 24;
    EXPECT_EQ(rom->disk[p + 1], 3);
    EXPECT_EQ(rom->disk[p + 3], 0x12);
    EXPECT_EQ(rom->disk[p + 17], 4);
    EXPECT_EQ(rom->disk[p + 18], 0xAB);
    EXPECT_EQ(rom->disk[p + 21], 0x01);

    // Replacing the second file: the count becomes 2, the data goes where file 1 was.
    nes->cpu.y = 1;
    call(0x01, {0x0310, 0x0300});
    EXPECT_EQ(rom->disk[57], 2);
    EXPECT_EQ(rom->disk[57 + 17 + 8 + 3], 0x12);
    EXPECT_EQ(rom->disk[57 + 17 + 8 + 18], 0xAB);
    // The written file loads back.
    poke(0x0300, {0x12, 0xFF});
    call(0x00, {0x0310, 0x0300});
    EXPECT_EQ(nes->cpu.y, 1);
    EXPECT_EQ(dead6502_read(0x6300), 0xAB);
}

TEST_F(DiskSystem, PpuDataStructuresFillsAndCopies) {
    ASSERT_NE(load(disk_file({side_image({}, 0)})), nullptr);
    dead6502_write(0x4025, 0x26);  // vertical arrangement: $2800 is $2000
    // $2000: $41 writes one byte once; $2001: $C0 writes 64 copies of $77 down column 1; $2402: copy 3 bytes;
    // then a call into a sub-structure at $0340 that fills $2805 with 2 x $55 and returns; end.
    poke(0x0300, {0x20, 0x00, 0x41, 0x99, 0x20, 0x01, 0xC0, 0x77, 0x24, 0x02, 0x03, 1, 2, 3, 0x4C, 0x40, 0x03, 0xFF});
    poke(0x0340, {0x28, 0x05, 0x42, 0x55, 0x60});
    call(0x0D, {0x0300});
    EXPECT_EQ(returned(), 0x7004);
    EXPECT_EQ(ppumem_read(0x2000), 0x99);
    EXPECT_EQ(ppumem_read(0x2001), 0x77);
    EXPECT_EQ(ppumem_read(0x2021), 0x77);
    EXPECT_EQ(ppumem_read(0x27E1), 0x77);
    EXPECT_EQ(ppumem_read(0x2002), 0x00);
    EXPECT_EQ(ppumem_read(0x2404), 3);
    EXPECT_EQ(ppumem_read(0x2005), 0x55);
    EXPECT_EQ(ppumem_read(0x2006), 0x55);
    EXPECT_EQ(ppumem_read(0x2007), 0x00);
    EXPECT_EQ(nes->cpu.s, 0xFD);
    // A structure that calls itself for ever ends at the bound, with the game's return address whole.
    poke(0x0300, {0x4C, 0x00, 0x03});
    call(0x0D, {0x0300});
    EXPECT_EQ(returned(), 0x7004);
    EXPECT_EQ(nes->cpu.s, 0xFD);
}

TEST_F(DiskSystem, VramFillMemFillAndTileCopy) {
    ASSERT_NE(load(disk_file({side_image({}, 0)})), nullptr);
    nes->cpu.a = 0x20;
    nes->cpu.x = 0x24;
    nes->cpu.y = 0x00;
    hle_call(0x0F);
    EXPECT_EQ(ppumem_read(0x2000), 0x24);
    EXPECT_EQ(ppumem_read(0x23BF), 0x24);
    EXPECT_EQ(ppumem_read(0x23C0), 0x00);
    EXPECT_EQ(ppumem_read(0x23FF), 0x00);
    EXPECT_EQ(nes->cpu.x, 1);
    // Pattern memory: Y pages.
    nes->cpu.a = 0x01;
    nes->cpu.x = 0xAA;
    nes->cpu.y = 0x02;
    hle_call(0x0F);
    EXPECT_EQ(ppumem_read(0x0100), 0xAA);
    EXPECT_EQ(ppumem_read(0x02FF), 0xAA);
    EXPECT_EQ(ppumem_read(0x0300), 0x00);

    nes->cpu.a = 0x5A;
    nes->cpu.x = 0x03;
    nes->cpu.y = 0x04;
    hle_call(0x0E);
    EXPECT_EQ(dead6502_read(0x0300), 0x5A);
    EXPECT_EQ(dead6502_read(0x04FF), 0x5A);
    EXPECT_NE(dead6502_read(0x0500), 0x5A);

    // Tile copy, mode 12: plane 0 = fill XOR data, plane 1 = data.
    poke(0x0600, {1, 2, 3, 4, 5, 6, 7, 8});
    nes->cpu.a = 0x0D;  // mode 12, fill $FF
    nes->cpu.x = 1;
    nes->cpu.y = 0x10;
    call(0x11, {0x0600});
    EXPECT_EQ(returned(), 0x7004);
    EXPECT_EQ(ppumem_read(0x1000), 0xFE);
    EXPECT_EQ(ppumem_read(0x1008), 0x01);
}

TEST_F(DiskSystem, ReadsAbove4036AreLoggedOnce) {
    ASSERT_NE(load(disk_file({side_image({}, 0)})), nullptr);
    log_capture cap;
    for (int i = 0; i < 5; i++) dead6502_read(0x4039);
    dead6502_read(0x40A0);
    const std::string text = cap.text();
    EXPECT_EQ(dead6502_read(0x4039), 0);
    size_t n = 0;
    for (size_t at = text.find("hle fds read: $4039"); at != std::string::npos;
         at = text.find("hle fds read: $4039", at + 1))
        n++;
    EXPECT_EQ(n, 1u) << text;
    EXPECT_NE(text.find("hle fds read: $40A0"), std::string::npos);
}

// Our BIOS from power-on: the intro, the boot request, the game's reset vector.
TEST_F(DiskSystem, HleBiosBootsAGeneratedDisk) {
    ASSERT_NE(load(disk_file({boot_side()})), nullptr);
    frames(8);
    EXPECT_EQ(dead6502_read(0x0200), 0x42);
    EXPECT_EQ(dead6502_read(0x0102), 0x35);
    EXPECT_EQ(dead6502_read(0x0103), 0xAC);
    EXPECT_EQ(ppumem_read(0x0000), 0x11);
    EXPECT_EQ(dead6502_read(0x7000), 0x00) << "a file above the boot limit was loaded";
    // A soft reset goes straight back to the game.
    dead6502_write(0x0200, 0);
    nes_reset(0);
    frames(3);
    EXPECT_EQ(dead6502_read(0x0200), 0x42);
    EXPECT_EQ(dead6502_read(0x0103), 0x53);
}

// The real-BIOS path with the stand-in maker's BIOS: the drive delivers the side through transfer IRQs.
TEST_F(DiskSystem, StandInMakersBiosReadsTheSide) {
    const std::string standin = read_file(std::string(VIMBRA_TEST_IMAGES) + "/disksys.rom");
    ASSERT_EQ(standin.size(), sizeof(disksys_rom));
    std::memcpy(disksys_rom, standin.data(), standin.size());
    nes->disksys = disksys_rom;
    config.fdsbios = 0;
    nes->hlefds = nullptr;
    const std::string side = boot_side();
    ASSERT_NE(load(disk_file({side})), nullptr);
    EXPECT_EQ(nes->mapper, &mapper_fds);
    frames(2);
    EXPECT_EQ(dead6502_read(0x00F0), 0xAA);
    for (int i = 0; i < 58; i++) ASSERT_EQ(dead6502_read(0x0300 + i), static_cast<u8>(side[i])) << i;
}

// Disk writes survive unloading: the disk-change file is written at unload and applied at the next load.
TEST_F(DiskSystem, DiskChangesRoundTripThroughTheDiskChangeFile) {
    const std::string path = put_file("two.fds", disk_file({side_image({}, 0), side_image({}, 0, -1, 1)}));
    ASSERT_EQ(loadrom(path.c_str()), 0);
    ::rom->disk[FDS_SIDESIZE + 1000] ^= 0x5A;
    ::rom->disk[10] = 0x33;
    unloadrom();
    ASSERT_EQ(loadrom(path.c_str()), 0);
    EXPECT_EQ(::rom->disk[10], 0x33);
    EXPECT_EQ(::rom->disk[FDS_SIDESIZE + 1000], 0x5A);
    EXPECT_EQ(::rom->orig_disk[10], static_cast<u8>(side_image({}, 0)[10]));
    unloadrom();

    // A real disk with a file saved by the native write call.
    const std::string real = put_file("ca65_example.fds", read_file(shared_path("roms/fds/ca65_example.fds")));
    ASSERT_EQ(loadrom(real.c_str()), 0);
    frames(30);
    poke(0x0500, {0xDE, 0xAD, 0xBE, 0xEF});
    poke(0x0300, {0x30, 'S', 'A', 'V', 'E', ' ', ' ', ' ', ' ', 0x00, 0x70, 0x04, 0x00, 0x00, 0x00, 0x05, 0x00});
    nes->cpu.y = 0xFF;
    const u8 s = nes->cpu.s;
    call(0x01, {0x0310, 0x0300});
    nes->cpu.s = s;
    EXPECT_EQ(nes->cpu.a, 0);
    unloadrom();
    ASSERT_EQ(loadrom(real.c_str()), 0);
    poke(0x0300, {0x30, 0xFF});
    call(0x00, {0x0310, 0x0300});
    EXPECT_EQ(nes->cpu.y, 1);
    EXPECT_EQ(dead6502_read(0x7000), 0xDE);
    EXPECT_EQ(dead6502_read(0x7003), 0xEF);
    unloadrom();
}

// vimbra-headless loads disks as the program does, with our BIOS installed from beside it, and its F press
// holds the flip key: the drive reads empty ($4032 = $47) while the side turns.
TEST(DiskSystemRunner, PressFFlipsTheDisk) {
    const std::string home = test_fresh_home();
    // The game stores $4032 at $11 for ever.
    std::vector<u8> code = {0xAD, 0x32, 0x40, 0x85, 0x11, 0x4C, 0x00, 0x60};
    std::vector<u8> vectors = {0x08, 0x60, 0x08, 0x60, 0x08, 0x60, 0x00, 0x60, 0x08, 0x60};
    std::vector<u8> rti = {0x40};
    const std::string side = side_image(
        {{0, "CODE    ", 0x6000, 0, code}, {1, "RTI     ", 0x6008, 0, rti}, {2, "VECTORS ", 0xDFF6, 0, vectors}}, 2);
    const std::string path = home + "/flip.fds";
    write_file(path, disk_file({side, side_image({}, 0, -1, 1)}));
    const std::string runner = std::string(VIMBRA_TEST_IMAGES) + "/../vimbra-headless";
    auto peek = [&](const std::string &press) {
        const std::string cmd = "VIMBRA_HOME='" + home + "/run' " + program_command(runner) + " --frames 20 " + press +
                                " --peek 0x11 '" + path + "' 2>/dev/null";
        FILE *p = popen(cmd.c_str(), "r");
        std::string out(64, '\0');
        out.resize(std::fread(out.data(), 1, out.size(), p));
        EXPECT_EQ(pclose(p), 0) << cmd;
        return out;
    };
    EXPECT_EQ(peek(""), "42\n");
    EXPECT_EQ(peek("--press 15:F"), "47\n");
}

}  // namespace
