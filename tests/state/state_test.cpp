/*
 * Checks that machine states, disk changes and battery RAM survive being written to a file and
 * read back, and that damaged or foreign files are refused. The tests share the global machine
 * nes, the global config and the directory curdir, where the files go. Tests on the fixture hang a
 * bare rom_t into nes, while the StateLoad tests attach a complete image and run or poke it. A
 * file is an 8-byte header followed by blocks, each a four-character id, a little-endian 32-bit
 * length and the payload; block_list and payload_at walk that chain, and the hand-damaged files
 * rely on its offsets.
 */
#include "state/state.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cart/cart_support.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"
#include "platform/file.hpp"
#include "ppu/event.hpp"
#include "shell/config.hpp"
#include "shell/vimbra.hpp"
#include "state/blocks.hpp"
#include "test_support.hpp"

namespace {
// The fixture owns the rom_t, and the state code reaches it through nes->rom, so a test that calls
// nes_init again must set that pointer again. Memory sizes and buffers start at zero and null; a
// test fills in just the ones it needs.
struct Fixture : ::testing::Test {
    rom_t r{};
    void SetUp() override {
        file_init();
        config_defaults();
        std::snprintf(config.statepath, sizeof(config.statepath), "%s/", curdir);
        nes_init();
        // The name matters: state files are named after it, so the battery tests look for
        // game.sramstate.
        std::strcpy(r.filename, "game.nes");
        nes->rom = &r;
    }
    // The machine lets go of the image before its buffers are freed. Buffers a test never set are
    // still null, which free accepts; the others must come from malloc or calloc.
    void TearDown() override {
        nes->rom = nullptr;
        std::free(r.disk);
        std::free(r.orig_disk);
        std::free(r.sram);
        std::free(r.vram);
    }
    // The file stays in curdir afterwards, so a test can open it again under the same name and
    // load it.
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
    // Blocks start after the 8-byte file header. Taking the id through c_str drops the zero that
    // pads three-letter ids, so "CRC\0" is listed as "CRC" while "SRAM" keeps all four letters.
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

// The kind picks the suffix, and a known image extension at the end is dropped first, whatever its
// case and also below a .gz: game.NES.GZ gives game.state. An extension that is not known stays,
// as in game.bin.state, and so does .nes when it is not last, as in x.nes.bak.state.
TEST_F(Fixture, FileNames) {
    struct Case {
        const char *file;
        int kind;
        const char *expected;
    } cases[] = {
        {"game.NES.GZ", STATE_MACHINE, "game.state"}, {"game.bin", STATE_MACHINE, "game.bin.state"},
        {"quest.FDS", STATE_DISK, "quest.diskstate"}, {"a.unif", STATE_SRAM, "a.sramstate"},
        {"tune.nsf.gz", STATE_MACHINE, "tune.state"}, {"x.nes.bak", STATE_MACHINE, "x.nes.bak.state"},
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
    EXPECT_EQ(block_list(a), "CRC NES CPU PPU APU APUT MAPR END ");
    EXPECT_EQ(a, b);
    // The 8-byte file header, eight block headers of 8 bytes, then the payloads in block order;
    // END has none. That makes 8 + 64 + 6792 = 6864 bytes, so a change to any block's size shows
    // up here.
    EXPECT_EQ(a.size(), 8u + 8 * 8 + 4 + 6177 + 16 + 284 + 22 + 32 + 257);
}

TEST_F(Fixture, RoundTripOfMachineAndMemories) {
    // A cartridge with SRAM gets one more block, placed between MAPR and END.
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
    EXPECT_EQ(block_list(saved), "CRC NES CPU PPU APU APUT MAPR SRAM END ");

    // Start from a fresh machine and cleared SRAM, or the checks below would pass even if loading
    // did nothing.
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
    // Saving again and comparing whole files also covers the saved fields that are not checked one
    // by one above.
    EXPECT_EQ(save("r2.state"), saved);
}

TEST_F(Fixture, OversizedMemoriesAreCutNeverOverrun) {
    r.sramsize = 64 * 1024;  // larger than the SRAM block holds
    r.sram = static_cast<u8 *>(std::calloc(r.sramsize, 1));
    r.sram[32767] = 1;
    r.sram[40000] = 2;
    std::string saved = save("big.state");
    // END is found only if the length in the SRAM block's header matches the bytes really written,
    // so a cut that left the two apart would break this list.
    EXPECT_EQ(block_list(saved), "CRC NES CPU PPU APU APUT MAPR SRAM END ");
    // A smaller image reading the same file copies only what its own buffer holds.
    std::free(r.sram);
    // The file now holds more SRAM than the image has, and loading must still succeed instead of
    // refusing it.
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
    // The disk starts equal to its original, so the first save has no differences to record.
    for (u32 i = 0; i < size; i++) r.disk[i] = r.orig_disk[i] = static_cast<u8>(i * 7);
    std::strcpy(r.filename, "quest.fds");
    savediskstate();
    std::string unchanged = read_file(std::string(curdir) + "/quest.diskstate");
    ASSERT_EQ(unchanged.size(), 8u + 8 + BLOCKSIZE_DISK + 8);
    // Byte 16 is the first of the payload and holds the number of sides, so the search starts at
    // 17. The first byte that is not zero must then be the E of the END block.
    EXPECT_EQ(unchanged.find_first_not_of('\0', 17), 8u + 8 + BLOCKSIZE_DISK);  // all differences are 0

    // One change on each side, so that the offset of the second side is tested too.
    r.disk[10] ^= 0xFF;
    r.disk[DISKSIDE_SIZE + 3] = 0x99;
    savediskstate();
    // Put the original contents back, so that the changes can only come from the file.
    std::memcpy(r.disk, r.orig_disk, size);
    loaddiskstate();
    EXPECT_EQ(r.disk[10], static_cast<u8>(r.orig_disk[10] ^ 0xFF));
    EXPECT_EQ(r.disk[DISKSIDE_SIZE + 3], 0x99);
    EXPECT_EQ(r.disk[11], r.orig_disk[11]);

    // Changes made for a disk with another number of sides are not applied.
    std::string path = std::string(curdir) + "/quest.diskstate";
    std::string changed = read_file(path);
    // Offset 16 is 8 bytes of file header plus 8 of block header: the side count, which was 2.
    changed[16] = 3;
    write_file(path, changed);
    std::memcpy(r.disk, r.orig_disk, size);
    loaddiskstate();
    EXPECT_EQ(std::memcmp(r.disk, r.orig_disk, size), 0);
}

TEST_F(Fixture, BatterySaveSurvivesAndDamageIsIgnored) {
    r.sramsize = 8192;
    r.sram = static_cast<u8 *>(std::calloc(r.sramsize, 1));
    r.battery = 1;
    loadsramstate();  // no file yet: silent
    r.sram[0] = 0x5A;
    r.sram[8191] = 0xA5;
    savesramstate();
    std::string path = std::string(curdir) + "/game.sramstate";
    std::string saved = read_file(path);
    EXPECT_EQ(block_list(saved), "SRAM END ");
    // A missing file reads as empty, so this checks that no temporary file with contents is left
    // beside the finished one.
    EXPECT_TRUE(read_file(path + ".tmp").empty());
    std::memset(r.sram, 0, r.sramsize);
    loadsramstate();
    EXPECT_EQ(r.sram[0], 0x5A);
    EXPECT_EQ(r.sram[8191], 0xA5);

    // 1000 bytes end inside the 8192-byte memory, so neither the rest of it nor the END block is
    // there.
    write_file(path, saved.substr(0, 1000));  // damaged: nothing applied
    std::memset(r.sram, 0, r.sramsize);
    loadsramstate();
    EXPECT_EQ(r.sram[0], 0);
}

TEST_F(Fixture, BatteryFilesOnlyForBatteryImages) {
    r.sramsize = 8192;
    r.sram = static_cast<u8 *>(std::calloc(r.sramsize, 1));
    std::string path = std::string(curdir) + "/game.sramstate";
    r.sram[7] = 0x42;
    r.battery = 1;
    savesramstate();
    std::string file = read_file(path);
    ASSERT_FALSE(file.empty());

    r.battery = 0;  // the same RAM on a cartridge without a battery: no file is read or written
    std::memset(r.sram, 0, r.sramsize);
    loadsramstate();
    EXPECT_EQ(r.sram[7], 0);
    // The RAM now differs from the file, so a write by any of the three calls below would show in
    // the comparison.
    r.sram[7] = 0x43;
    savesramstate();
    sramstate_flush();
    for (int i = 0; i < SRAM_FLUSHFRAMES; i++) sramstate_frame();
    EXPECT_EQ(read_file(path), file);
}

TEST_F(Fixture, BatteryRamIsFlushedWhenChangedAtMostEveryFewSeconds) {
    r.sramsize = 8192;
    r.sram = static_cast<u8 *>(std::calloc(r.sramsize, 1));
    r.battery = 1;
    std::string path = std::string(curdir) + "/game.sramstate";
    // Reads sram[5] back from the file: 8 bytes of file header, 8 of block header, a 4-byte memory
    // length, then index 5, which is offset 25. A missing file gives -1, which no stored byte can
    // be.
    auto saved_byte = [&]() {
        std::string f = read_file(path);
        return f.size() > 24 ? static_cast<int>(static_cast<u8>(f[8 + 8 + 4 + 5])) : -1;
    };
    loadsramstate();  // no file yet: what the game starts with is what the file would hold
    for (int i = 0; i < 2 * SRAM_FLUSHFRAMES; i++) sramstate_frame();
    EXPECT_EQ(saved_byte(), -1) << "nothing changed, nothing written";

    r.sram[5] = 1;
    // Exactly two intervals have passed, so the change falls on a boundary: SRAM_FLUSHFRAMES - 1
    // more frames must not write it, and the one after must.
    for (int i = 0; i < SRAM_FLUSHFRAMES - 1; i++) sramstate_frame();
    EXPECT_EQ(saved_byte(), -1) << "written before the interval";
    sramstate_frame();
    EXPECT_EQ(saved_byte(), 1);

    r.sram[5] = 2;
    sramstate_flush();  // the menu opening
    EXPECT_EQ(saved_byte(), 2);
    // With the file gone, any further write would create it again, so -1 at the end proves that
    // neither the flush nor a full interval wrote unchanged RAM.
    std::remove(path.c_str());
    sramstate_flush();
    for (int i = 0; i < SRAM_FLUSHFRAMES; i++) sramstate_frame();
    EXPECT_EQ(saved_byte(), -1) << "unchanged RAM written again";
}

namespace {
// Offset of the payload of the first block named id, or npos.
size_t payload_at(const std::string &file, const char *id) {
    size_t at = 8;
    while (at + 8 <= file.size()) {
        if (file.compare(at, 4, id, 4) == 0) return at + 8;
        at += 8 + get_le32(reinterpret_cast<const u8 *>(file.data()) + at + 4);
    }
    return std::string::npos;
}

// Overwrites four bytes in place, low byte first: 300 becomes 2C 01 00 00. The file keeps its
// length, so the block chain stays intact.
void put32(std::string &file, size_t at, u32 v) {
    for (int i = 0; i < 4; i++) file[at + i] = static_cast<char>(v >> (8 * i));
}

std::string save_machine() {
    std::string path = std::string(curdir) + "/m.state";
    EXPECT_EQ(state_writefile(path.c_str(), nes_savestate), 0);
    return read_file(path);
}

// Passes on the result of nes_loadstate: 0 when the state was applied, 1 when it was refused.
int load_machine(const std::string &bytes) {
    std::string path = std::string(curdir) + "/in.state";
    write_file(path, bytes);
    int h = file_open(path.c_str(), "rb");
    int result = nes_loadstate(h);
    file_close(h);
    return result;
}
}  // namespace

// A state is checked whole before any of it is applied: a damaged or foreign one leaves the machine, the
// board included, exactly as it was.
TEST(StateLoad, RefusedStatesChangeNothing) {
    file_init();
    config_defaults();
    rom_t *rom = attach(put_file("mmc3.nes", ines_image(8, 8, 4, 0x02)));
    ASSERT_NE(rom, nullptr);
    // On this board the first write selects bank register 6 and the second gives it bank 3. The
    // later write of 5 to $8001 goes to the same register, so the board's state differs between
    // the two saves.
    dead6502_write(0x8000, 6);
    dead6502_write(0x8001, 3);
    nes->ram[0x10] = 0x77;
    rom->sram[5] = 9;
    std::string good = save_machine();
    ASSERT_NE(payload_at(good, "CRC\0"), std::string::npos);

    struct row_t {
        const char *name;
        std::string bytes;
    } rows[] = {
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"cut before its end block", good.substr(0, good.size() - 8)},
        {"another image", good},
        {"line outside a frame", good},
        {"unknown interrupt bits", good},
        {"memory longer than its block", good},
    };
    // Each row is its own copy of the good file with one field spoiled: the image's checksum, the
    // line number at offset 272 of the PPU block, the interrupt bits at offset 12 of the CPU
    // block, and the length at the start of the SRAM payload.
    rows[2].bytes[payload_at(good, "CRC\0")] ^= 1;
    put32(rows[3].bytes, payload_at(good, "PPU\0") + 272, 300);
    rows[4].bytes[payload_at(good, "CPU\0") + 12] = static_cast<char>(0x84);
    put32(rows[5].bytes, payload_at(good, "SRAM"), 40000);

    dead6502_write(0x8001, 5);  // the running game moves on
    nes->ram[0x10] = 0x11;
    rom->sram[5] = 1;
    // The machine has moved away from the good state, so a refused file that was applied even in
    // part would make the next save differ from this one.
    std::string running = save_machine();
    for (const row_t &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(load_machine(r.bytes), 1);
        EXPECT_NE(state_lasterror()[0], 0);
        EXPECT_EQ(save_machine(), running);
    }
    EXPECT_EQ(load_machine(rows[0].bytes), 1);
    EXPECT_NE(std::string(state_lasterror()).find("damaged"), std::string::npos);
    EXPECT_EQ(load_machine(rows[2].bytes), 1);
    EXPECT_NE(std::string(state_lasterror()).find("another image"), std::string::npos);

    EXPECT_EQ(load_machine(good), 0);
    EXPECT_STREQ(state_lasterror(), "");
    EXPECT_EQ(save_machine(), good);
    // Files written before states named their image still load.
    std::string older = good;
    // Cuts out the whole CRC block, header and payload, which comes directly after the file
    // header.
    older.erase(8, 8 + BLOCKSIZE_CRC);
    // Go back to the other state first, so that the older file has something to change.
    EXPECT_EQ(load_machine(running), 0);
    EXPECT_EQ(load_machine(older), 0);
    EXPECT_EQ(save_machine(), good);
    detach(rom);
}

// Files the program wrote before: a machine state and a battery file of the frame-counting game.
TEST(StateLoad, EarlierFilesStillLoad) {
    file_init();
    config_defaults();
    rom_t *rom = attach(put_file("bat.nes", frame_counter_image()));
    ASSERT_NE(rom, nullptr);
    std::snprintf(config.statepath, sizeof(config.statepath), "%s/", curdir);
    ASSERT_EQ(rom->battery, 1);
    std::string data = std::string(VIMBRA_SOURCE) + "/tests/state/data/";
    // read_file does not unpack, so the copy is still compressed although its name no longer says
    // so; loading has to recognise that itself.
    write_file(std::string(curdir) + "/bat.sramstate", read_file(data + "frame_counter.sramstate.gz"));
    loadsramstate();
    EXPECT_EQ(rom->sram[0], 99);

    // Clear what the battery file brought, so that the 99 below can only come from the machine
    // state.
    std::memset(rom->sram, 0, rom->sramsize);
    int h = file_open((data + "frame_counter.state.gz").c_str(), "rb");
    ASSERT_EQ(nes_loadstate(h), 0);
    file_close(h);
    EXPECT_EQ(rom->sram[0], 99);
    for (int i = 0; i < 10; i++) ASSERT_EQ(nes_frame(), 0);
    EXPECT_EQ(rom->sram[0], 109);  // the game goes on counting where it was saved
    detach(rom);
}

// A state saved between two frame interrupts (the sound unit's frame does not follow the picture's) and
// inside a looping DMC sample goes on exactly as the machine that saved it: the frame counter's step and
// the DMC's byte, bit and fetch come back with it.
TEST(StateLoad, SoundTimingResumes) {
    file_init();
    config_defaults();
    std::string img = ines_image(1, 1, 0);
    // clang-format off
    const u8 code[] = {
        0x78, 0xA9, 0x00, 0x8D, 0x17, 0x40,         // SEI; LDA #0; STA $4017: four steps, IRQ on
        0xA9, 0x4D, 0x8D, 0x10, 0x40,               // LDA #$4D; STA $4010: loop, rate $D
        0xA9, 0x05, 0x8D, 0x13, 0x40,               // LDA #5; STA $4013: 81 bytes
        0xA9, 0x10, 0x8D, 0x15, 0x40,               // LDA #$10; STA $4015: start
        0x58,                                       // CLI
        0xE6, 0x10, 0xA5, 0x13, 0xEA, 0x85, 0x11,   // loop: INC $10; LDA $13; NOP; STA $11
        0xA5, 0x12, 0x65, 0x10, 0x85, 0x12,        //       LDA $12; ADC $10; STA $12
        0x4C, 0x16, 0xC0,                           //       JMP loop
        0xE6, 0x13, 0xAD, 0x15, 0x40, 0x85, 0x14,   // IRQ: INC $13; LDA $4015; STA $14
        0xA5, 0x10, 0x85, 0x15, 0x40,               //      LDA $10; STA $15; RTI
    };
    // clang-format on
    std::copy(std::begin(code), std::end(code), img.begin() + 16);
    // NMI and reset point to $C000 and IRQ to $C026, the handler after the JMP. The program never
    // turns NMI on, so only interrupts from the sound unit break into the loop.
    const u8 vectors[6] = {0x00, 0xC0, 0x00, 0xC0, 0x26, 0xC0};
    // The 16 KB bank ends at $FFFF, so the vectors at $FFFA lie $3FFA into it, after the 16-byte
    // file header.
    std::copy(std::begin(vectors), std::end(vectors), img.begin() + 16 + 0x3FFA);
    const std::string path = put_file("sound.nes", img), state = std::string(curdir) + "/sound.state";
    rom_t *r = attach(path);
    ASSERT_NE(r, nullptr);
    for (int f = 0; f < 2; f++) ASSERT_EQ(nes_frame(), 0);
    int h = file_open(state.c_str(), "uwb");
    ASSERT_EQ(nes_savestate(h), 0);
    file_close(h);
    for (int f = 0; f < 3; f++) ASSERT_EQ(nes_frame(), 0);
    // RAM records when interrupts arrive: the handler stores $4015 and the loop counter, and it
    // changes A without restoring it, so an interrupt at another point of the loop can alter the
    // sums as well.
    const std::vector<u8> expected(nes->ram, nes->ram + 0x800);
    const i32 clock = ppucycles;
    // Without interrupts the comparison would say nothing about the sound unit's timing.
    EXPECT_GE(nes->ram[0x13], 3) << "frame interrupts were taken";
    detach(r);

    // A newly attached machine, run to an unrelated point, must be brought back entirely by the
    // file; three frames later it has to match the one that was never interrupted.
    r = attach(path);
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 5000; i++) ASSERT_EQ(ppu_event_step(), 0);  // somewhere else entirely
    h = file_open(state.c_str(), "rb");
    ASSERT_EQ(nes_loadstate(h), 0);
    file_close(h);
    for (int f = 0; f < 3; f++) ASSERT_EQ(nes_frame(), 0);
    EXPECT_EQ(std::vector<u8>(nes->ram, nes->ram + 0x800), expected);
    EXPECT_EQ(ppucycles, clock);
    detach(r);
}
