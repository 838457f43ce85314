// rom_load and the iNES / iNES 2.0 loaders: magics, sizes, RAM, messages, gzip, the candidate log.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "cart/cart_support.hpp"
#include "cart/rom.hpp"
#include "shell/vimbra.hpp"
#include "test_support.hpp"

namespace {

// One load's outcome: the image, null when the loader refused the data, and the text logged
// meanwhile. Nothing here frees the image, so a test passes rom to rom_unload itself, and does so
// before it assigns a new result over an old one.
struct loaded_t {
    rom_t *rom;
    std::string log;
};

// Goes through a real file because rom_load takes a path. The capture starts after the file is
// written, so the log holds what is printed from then until the text is read. The name matters:
// the loader prints it in its messages and falls back on it as the title.
loaded_t load(const std::string &data, const std::string &name = "t.nes") {
    std::string path = put_file(name, data);
    log_capture cap;
    rom_t *r = rom_load(path.c_str());
    return {r, cap.text()};
}

// A plain substring search, so a row may give a whole line with its newline or just a fragment
// such as "vertical mirroring".
bool has(const std::string &log, const std::string &line) { return log.find(line) != std::string::npos; }

}  // namespace

// The leading bytes decide which loader gets the data, and the log message tells which one
// answered. The NSF row holds 7 + 200 = 207 bytes; taking off the 128-byte NSF header leaves the
// 79 bytes of its message.
TEST(RomLoad, MagicsPickOneLoaderOrARefusal) {
    struct row_t {
        const char *name;
        // Rows with zero bytes inside the magic give std::string an explicit length, since
        // building it from the literal alone would stop at the first zero.
        std::string data;
        bool loads;
        const char *message;
    } rows[] = {
        {"short header", std::string("NES\x1A\x01\x01", 6), false, "rom_load:  error reading file header\n"},
        {"save state", std::string("NST\0\0", 5) + std::string(32, '\0'), false,
         "loading states as roms not implemented...yet\n"},
        {"ines", ines_image(1, 1, 0), true, "nes image 't.nes' loaded ok\n"},
        // Disks go to the disk loader, which needs a disk BIOS (tests/fds has the disks that load).
        {"disk with header", std::string("FDS\x1A\x01", 5) + std::string(64, '\0'), false,
         "fds bios not loaded, cannot load fds disk\n"},
        {"headerless disk", std::string("\x01*NINTENDO-HVC*", 15) + std::string(64, '\0'), false,
         "fds bios not loaded, cannot load fds disk\n"},
        {"nsf", std::string("NESM\x1A\x01\x01", 7) + std::string(200, '\0'), true, "read 79 (of 79) bytes prg data\n"},
        {"garbage", std::string(64, 'x'), false, "bad image\n"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        loaded_t l = load(r.data);
        EXPECT_EQ(l.rom != nullptr, r.loads);
        EXPECT_TRUE(has(l.log, r.message)) << l.log;
        // Only the six-byte row is shorter than a 16-byte header. It fails before an image is
        // announced, so the "loading" line is not asked of it.
        if (r.data.size() >= 16) {
            EXPECT_TRUE(has(l.log, "loading 't.nes'...\n")) << l.log;
        }
        // Refused rows pass null here, which rom_unload has to accept.
        rom_unload(l.rom);
    }
}

// The path given to rom_load has a directory in front, but the image must keep just the last part
// as its filename. Unloading null at the end must do nothing harmful.
TEST(RomLoad, MissingFileAndBaseName) {
    log_capture cap;
    EXPECT_EQ(rom_load((std::string(curdir) + "/nothing.nes").c_str()), nullptr);
    EXPECT_TRUE(has(cap.text(), "rom_load:  cannot open rom image\n"));
    std::string path = put_file("named.nes", ines_image(1, 1, 0));
    rom_t *r = rom_load(path.c_str());
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->filename, "named.nes");
    rom_unload(r);
    rom_unload(nullptr);
}

// The same image is loaded once packed and once plain, and everything derived from it must agree,
// including the decoded tile cache. Mapper 3 and the vertical mirroring bit are checked as fixed
// values too, so two equally wrong loads would not pass.
TEST(RomLoad, GzipImageLoadsLikeThePlainOne) {
    std::string img = ines_image(2, 1, 3, 0x01, 9);
    std::string gzpath = std::string(curdir) + "/packed.nes.gz";
    gzFile gz = gzopen(gzpath.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    // gzwrite returns the count of uncompressed bytes it took, hence the comparison with the size
    // of the plain image.
    ASSERT_EQ(gzwrite(gz, img.data(), static_cast<unsigned>(img.size())), static_cast<int>(img.size()));
    gzclose(gz);
    // A gzip file starts with the bytes 1F 8B, an iNES image with "NE".
    EXPECT_NE(read_file(gzpath).substr(0, 2), img.substr(0, 2));  // really compressed on disk
    rom_t *packed = rom_load(gzpath.c_str());
    rom_t *plain = load(img).rom;
    ASSERT_NE(packed, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(packed->mapper, 3);
    EXPECT_EQ(packed->mirroring, 1);
    // The sizes are asserted, not just expected, because the plain image's sizes bound the memcmp
    // calls below; going on with a smaller packed image would read past its buffers.
    ASSERT_EQ(packed->prgsize, plain->prgsize);
    ASSERT_EQ(packed->chrsize, plain->chrsize);
    EXPECT_EQ(std::memcmp(packed->prg, plain->prg, plain->prgsize), 0);
    EXPECT_EQ(std::memcmp(packed->chr, plain->chr, plain->chrsize), 0);
    EXPECT_EQ(std::memcmp(packed->chrcache, plain->chrcache, plain->chrsize), 0);
    rom_unload(packed);
    rom_unload(plain);
}

// A mask has to cover the highest offset, size - 1, with all lower bits set. 24576 bytes end at
// offset 0x5FFF, which needs 15 bits and gives 0x7FFF; 16385 bytes end at 0x4000 and give the
// same. Sizes 0 and 1 both give 0.
TEST(RomLoad, CreateMask) {
    const u32 rows[][2] = {{0, 0},
                           {1, 0},
                           {2, 1},
                           {8192, 0x1FFF},
                           {49152, 0xFFFF},
                           {24576, 0x7FFF},
                           {16385, 0x7FFF},
                           {0x80000000u, 0x7FFFFFFF},
                           {0x80000001u, 0xFFFFFF}};
    for (const auto &r : rows) EXPECT_EQ(rom_createmask(r[0]), r[1]) << r[0];
}

// The setters count in units, not bytes: 8 KB for vram, 4 KB for sram and wram. So 2, 3 and 1
// become 16, 12 and 4 KB.
TEST(RomLoad, RamSizesCreateBuffersOnceAndLog) {
    rom_t *r = load(ines_image(1, 1, 0)).rom;
    ASSERT_NE(r, nullptr);
    {
        log_capture cap;
        rom_setvramsize(r, 2);
        rom_setsramsize(r, 3);
        rom_setwramsize(r, 1);
        EXPECT_EQ(cap.text(), "vram size set to 16k\nsram size set to 12k\nwram size set to 4k\n");
    }
    EXPECT_EQ(r->vramsize, 16384u);
    EXPECT_EQ(r->vrammask, 0x3FFFu);
    EXPECT_EQ(r->sramsize, 12288u);
    // 12 KB is not a power of two, so its mask is that of 16 KB.
    EXPECT_EQ(r->srammask, 0x3FFFu);
    EXPECT_EQ(r->wrammask, 0xFFFu);
    ASSERT_TRUE(r->vram && r->vramcache && r->vramcache_hflip && r->sram && r->wram);
    // Marks a byte so that the check after the growth can tell a kept buffer from a fresh one.
    r->sram[5] = 0x5A;
    {
        log_capture cap;
        // Asking for the size already set must do nothing, not even log.
        rom_setsramsize(r, 3);
        EXPECT_EQ(cap.text(), "");
        rom_setsramsize(r, 4);  // growing keeps what the game saved
        EXPECT_EQ(cap.text(), "sram size set to 16k\n");
    }
    EXPECT_EQ(r->sram[5], 0x5A);
    // The last byte of the 4 KB that the growth from 12 to 16 KB added: new space must read as
    // zero.
    EXPECT_EQ(r->sram[16383], 0);
    rom_unload(r);
}

// Each row sets one feature of the iNES header. Mapper 0x42 is split over two header bytes and
// logged in decimal as 66. Flags 0x09 set both the four-screen and the vertical bit, and
// four-screen wins with mirroring 8. An image without CHR ROM gets 8 KB of CHR RAM instead, and
// the battery bit brings 8 KB of sram.
TEST(InesLoader, HeaderFields) {
    struct row_t {
        const char *name;
        std::string data;
        int mapper, mirroring;
        u32 prgsize, chrsize, vramsize, sramsize;
        const char *message;
    } rows[] = {
        {"plain", ines_image(2, 1, 0x42, 0x00), 0x42, 0, 32768, 8192, 0, 0,
         "load_ines_header:  32kb prg, 8kb chr, mapper 66, horizontal mirroring\n"},
        {"vertical", ines_image(1, 1, 0, 0x01), 0, 1, 16384, 8192, 0, 0, "vertical mirroring"},
        {"four-screen bit", ines_image(1, 1, 4, 0x09), 4, 8, 16384, 8192, 0, 0, "four-screen mirroring"},
        {"chr ram", ines_image(1, 0, 2), 2, 0, 16384, 0, 8192, 0, "vram size set to 8k\n"},
        {"battery", ines_image(1, 1, 1, 0x02), 1, 0, 16384, 8192, 0, 8192, "sram size set to 8k\n"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        loaded_t l = load(r.data);
        ASSERT_NE(l.rom, nullptr) << l.log;
        EXPECT_EQ(l.rom->mapper, r.mapper);
        EXPECT_EQ(l.rom->mirroring, r.mirroring);
        EXPECT_EQ(l.rom->prgsize, r.prgsize);
        EXPECT_EQ(l.rom->chrsize, r.chrsize);
        EXPECT_EQ(l.rom->vramsize, r.vramsize);
        EXPECT_EQ(l.rom->sramsize, r.sramsize);
        // A buffer exists exactly when its size is not zero; the same holds for sram and the tile
        // cache below.
        EXPECT_EQ(l.rom->vram != nullptr, r.vramsize != 0);
        EXPECT_EQ(l.rom->sram != nullptr, r.sramsize != 0);
        EXPECT_EQ(l.rom->battery != 0, r.sramsize != 0);  // only the battery bit asks for a battery file
        EXPECT_EQ(l.rom->chrcache != nullptr, r.chrsize != 0);
        EXPECT_TRUE(has(l.log, r.message)) << l.log;
        rom_unload(l.rom);
    }
}

TEST(InesLoader, DirtyHeaderIgnoresByteSeven) {
    std::string img = ines_image(1, 1, 0x41);
    // Text in bytes 8 to 15 marks the header as dirty, so byte 7, which holds the upper half of
    // the mapper number, is dropped: 0x41 becomes 1. The copy takes all eight bytes, zeros
    // included, because the message shows bytes 7 to 15, nine characters in all.
    std::memcpy(&img[8], "blargg\0\0", 8);
    loaded_t l = load(img);
    ASSERT_NE(l.rom, nullptr);
    EXPECT_EQ(l.rom->mapper, 1);
    // Byte 7 (0x40) is printable; the zero bytes show as dots instead of cutting the line.
    EXPECT_TRUE(has(l.log, "load_ines_header:  dirty header! (@blargg..)\n")) << l.log;
    rom_unload(l.rom);
}

// The trainer bit is set, yet the loader does not skip 512 bytes: the byte right after the 16-byte
// header becomes prg[0], and the PRG size stays at one bank. Code that starts to skip trainers
// will fail here.
TEST(InesLoader, TrainerIsReadAsPrg) {
    std::string img = ines_image(1, 1, 0, 0x04);
    img[16] = 0x77;  // first trainer byte
    loaded_t l = load(img);
    ASSERT_NE(l.rom, nullptr);
    EXPECT_EQ(l.rom->prg[0], 0x77);
    EXPECT_EQ(l.rom->prgsize, 16384u);
    rom_unload(l.rom);
}

// Each image claims more data than it has, or no PRG at all. The first promises 32768 bytes of PRG
// and holds 20000; the third has its PRG whole but only 100 bytes of CHR. A partial read must give
// null, not an image with missing data.
TEST(InesLoader, ShortOrEmptyDataFails) {
    struct row_t {
        const char *name;
        std::string data;
        const char *message;
    } rows[] = {
        {"short prg", ines_image(2, 1, 0).substr(0, 16 + 20000), "rom_load: error reading prg data\n"},
        {"header promises 255 banks", ines_image(1, 0, 0).replace(4, 1, 1, '\xFF'),
         "rom_load: error reading prg data\n"},
        {"short chr", ines_image(1, 2, 0).substr(0, 16 + 16384 + 100), "rom_load: error reading chr data\n"},
        {"no prg", ines_image(0, 1, 0), "rom_load: image has no prg data\n"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        loaded_t l = load(r.data);
        EXPECT_EQ(l.rom, nullptr);
        EXPECT_TRUE(has(l.log, r.message)) << l.log;
        // A refusal must not be followed by the success line. There is nothing to unload, as the
        // image is null.
        EXPECT_FALSE(has(l.log, "loaded ok"));
    }
}

// Builds an iNES 2.0 header followed by `data` bytes of a counting pattern. The parameters are
// header bytes 4 to 13 by number, without byte 7, which is fixed at 0x08: that value marks the
// format as 2.0 and leaves bits 4 to 7 of the mapper number at zero. Bytes 14 and 15 stay zero.
static std::string ines20_image(u8 b4, u8 b5, u8 b6, u8 b8, u8 b9, u8 b10, u8 b11, u8 b12, u8 b13, size_t data) {
    std::string img(16, '\0');
    std::memcpy(&img[0], "NES\x1A", 4);
    const u8 h[] = {b4, b5, b6, 0x08, b8, b9, b10, b11, b12, b13};
    for (int i = 0; i < 10; i++) img[4 + i] = static_cast<char>(h[i]);
    for (size_t i = 0; i < data; i++) img.push_back(static_cast<char>(i * 13));
    return img;
}

// The mapper number takes 4 from the high half of byte 6 and 0x100 from the low half of byte 8:
// 260. The high half of byte 8 is the submapper. RAM size codes mean 64 << code bytes, so byte 10,
// 0x97, gives 64 << 7 = 8192 of wram and 64 << 9 = 32768 of battery sram. Byte 13, 0x3A, splits
// into mode 3 and PPU 0xA.
TEST(Ines20Loader, MapperSubmapperSizesAndTv) {
    std::string img = ines20_image(1, 1, 0x41, 0x11, 0x00, 0x97, 0x00, 0x02, 0x3A, 16384 + 8192);
    img[7] = 0x08;
    loaded_t l = load(img);
    ASSERT_NE(l.rom, nullptr) << l.log;
    EXPECT_EQ(l.rom->mapper, 260);
    EXPECT_EQ(l.rom->submapper, 1);
    EXPECT_EQ(l.rom->mirroring, 1);
    EXPECT_EQ(l.rom->wramsize, 8192u);
    EXPECT_EQ(l.rom->sramsize, 32768u);
    ASSERT_NE(l.rom->wram, nullptr);
    ASSERT_NE(l.rom->sram, nullptr);
    EXPECT_EQ(l.rom->srammask, 0x7FFFu);
    EXPECT_EQ(l.rom->battery, 1);  // from the battery RAM size code
    EXPECT_EQ(l.rom->ntsc, 1);
    EXPECT_EQ(l.rom->pal, 1);
    EXPECT_EQ(l.rom->vs_ppu, 0xA);
    EXPECT_EQ(l.rom->vs_mode, 3);
    EXPECT_TRUE(has(l.log,
                    "load_ines20_header:\n   16kb prg, 8kb chr, 0kb vram, 8kb wram, 32kbsram, 0kb bvram\n"
                    "   mapper 260.1, vertical mirroring, ntsc + pal\n"))
        << l.log;
    rom_unload(l.rom);
}

// Code 7 in byte 11 gives 64 << 7 = 8192 bytes of CHR RAM. The reserved code in the high half of
// byte 10 is logged and counts as no RAM, so no battery either, but the image still loads.
TEST(Ines20Loader, ChrRamFromSizeCodeAndReservedCode) {
    loaded_t l = load(ines20_image(1, 0, 0x00, 0, 0, 0xF0, 0x07, 0x01, 0, 16384));
    ASSERT_NE(l.rom, nullptr) << l.log;
    EXPECT_EQ(l.rom->vramsize, 8192u);
    ASSERT_NE(l.rom->vram, nullptr);
    ASSERT_NE(l.rom->vramcache, nullptr);
    EXPECT_EQ(l.rom->sramsize, 0u);  // code 15 is reserved
    EXPECT_EQ(l.rom->battery, 0);
    EXPECT_EQ(l.rom->pal, 1);
    EXPECT_EQ(l.rom->ntsc, 0);
    EXPECT_TRUE(has(l.log, "reserved sram size code 15")) << l.log;
    rom_unload(l.rom);
}

TEST(Ines20Loader, TwelveBitSizesAndAbsurdClaims) {
    // 0x101 units of 16 KB = 4112 KB, read in full.
    std::string big = ines20_image(0x01, 0, 0, 0, 0x01, 0, 0x07, 0, 0, 0x101 * 16384);
    loaded_t l = load(big);
    ASSERT_NE(l.rom, nullptr) << l.log;
    EXPECT_EQ(l.rom->prgsize, 0x101u * 16384);
    rom_unload(l.rom);
    // 4095 x 16 KB claimed by a 64-byte file: refused before anything is allocated.
    l = load(ines20_image(0xFF, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 48));
    EXPECT_EQ(l.rom, nullptr);
    EXPECT_TRUE(has(l.log, "too large")) << l.log;
    // Plausible size, short file.
    l = load(ines20_image(4, 0, 0, 0, 0, 0, 0, 0, 0, 1000));
    EXPECT_EQ(l.rom, nullptr);
    EXPECT_TRUE(has(l.log, "rom_load: error reading prg data\n")) << l.log;
}

// An image the database does not know gets a line in new_crcs.c, ready to paste as a database row,
// with a board name worked out from the header. With mapper 4 and the same ROM sizes, the battery
// bit alone turns NES-TLROM into NES-TSROM; images without CHR ROM are flagged ROM_NOCHR.
TEST(InesLoader, CandidateLineForImagesNotInTheDatabase) {
    std::string crcfile = std::string(curdir) + "/new_crcs.c";
    // Lines are appended to the file, so one left by an earlier load would spoil the exact
    // comparison.
    std::remove(crcfile.c_str());
    struct row_t {
        const char *name;
        std::string data;
        const char *board, *flags;
    } rows[] = {
        {"tlrom.nes", ines_image(16, 16, 4, 0, 1), "NES-TLROM", "0"},
        {"tsrom.nes", ines_image(16, 16, 4, 0x02, 2), "NES-TSROM", "0"},
        {"tgrom.nes", ines_image(8, 0, 4, 0, 3), "NES-TGROM", "ROM_NOCHR"},
        {"unrom.nes", ines_image(8, 0, 2, 0, 4), "NES-UNROM", "ROM_NOCHR"},
        {"nrom.nes", ines_image(1, 1, 0, 0, 5), "NES-NROM-128", "0"},
        {"nrom-chrram.nes", ines_image(2, 0, 0, 0, 8), "NES-NROM-256", "ROM_NOCHR"},
        {"an1rom.nes", ines_image(4, 0, 7, 0, 6), "NES-AN1ROM", "ROM_NOCHR"},
        {"other.nes", ines_image(1, 1, 66, 0, 7), "?", "0"},
    };
    std::string expected;
    for (const auto &r : rows) {
        loaded_t l = load(r.data, r.name);
        ASSERT_NE(l.rom, nullptr);
        char line[256];
        // The checksums are taken from the loaded image, not fixed in the rows, so what is tested
        // is the layout, name, board, flags and order of the lines.
        std::snprintf(line, sizeof(line), "\t{\"%s\",0x%08X,0x%08X,\"%s\",%s},\n", r.name, rom_prgcrc32(l.rom),
                      rom_chrcrc32(l.rom), r.board, r.flags);
        expected += line;
        rom_unload(l.rom);
    }
    EXPECT_EQ(read_file(crcfile), expected);
    // Loading a listed image again adds nothing.
    for (int i : {0, 6}) rom_unload(load(rows[i].data, rows[i].name).rom);
    EXPECT_EQ(read_file(crcfile), expected);
}

// Images built to carry the checksums of the database rows.
static std::string db_image(int prg16, int chr8, int mapper, u32 prgcrc, u32 chrcrc) {
    std::string img = ines_image(prg16, chr8, mapper, 0, 0x33);
    size_t prgend = 16 + static_cast<size_t>(prg16) * 16384;
    // Alters bytes inside the PRG range until its checksum is the wanted one; the CHR range is
    // treated apart, so neither disturbs the other. Without CHR that range is empty and chrcrc
    // goes unused.
    crc_force(img, 16, prgend, prgcrc);
    if (chr8) crc_force(img, prgend, img.size(), chrcrc);
    return img;
}

// A hit replaces the title, and when the row names a board, the mapper becomes -1 so that the
// board decides. A row with only a title leaves the header's mapper alone. The third image differs
// from the second by one in the CHR checksum and must miss, keeping its filename as title.
TEST(RomDatabase, TellingRows) {
    struct row_t {
        const char *name;
        std::string data;
        int found, mapper, sprite0hack;
        const char *title, *board;
    } rows[] = {
        {"nochr row matches any chr", db_image(8, 1, 2, 0x7708B286, 0x12345678), 1, -1, 0, "Contra (KC)", "NES-UNROM"},
        {"title only", db_image(8, 16, 1, 0x9667CC88, 0x1AFB99EB), 1, 1, 0, "Castlevania II - Simon's Quest (KC)", ""},
        {"chr must match", db_image(8, 16, 1, 0x9667CC88, 0x1AFB99EC), 0, 1, 0, "t.nes", ""},
        {"sprite 0 hack", db_image(16, 16, 1, 0x0E2AE6E1, 0x60D7B56F), 1, -1, 8,
         "Addams Family - Pugleys Scavenger Hunt (U)", "NES-SKROM"},
        {"nochr and hack", db_image(16, 0, 7, 0x279710DC, 0), 1, -1, 8, "Battle Toads (U)", "NES-AOROM"},
        {"board without descriptor", db_image(4, 2, 79, 0x6679648A, 0xDE7F6C61), 1, -1, 0, "Tiles of Fate (U)",
         "AVE-NINA-03"},
        {"unknown", ines_image(1, 1, 0, 0, 0x44), 0, 0, 0, "t.nes", ""},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        loaded_t l = load(r.data);
        ASSERT_NE(l.rom, nullptr);
        EXPECT_EQ(l.rom->indatabase, r.found);
        EXPECT_EQ(l.rom->mapper, r.mapper);
        EXPECT_EQ(l.rom->sprite0hack, r.sprite0hack);
        EXPECT_STREQ(l.rom->name, r.title);
        EXPECT_STREQ(l.rom->board, r.board);
        if (r.found) {
            EXPECT_TRUE(has(l.log, std::string("rom found in database:\n  name: ") + r.title)) << l.log;
            // Compares both ways: the line must appear with the hack and be absent without it.
            EXPECT_EQ(has(l.log, "  sprite0 hack enabled\n"), r.sprite0hack != 0);
        }
        rom_unload(l.rom);
    }
}

// A board name from the database outranks the header's mapper number, whether that helps the image
// or gets it refused.
TEST(RomDatabase, BoardFromDatabaseDrivesSelection) {
    // The database names NES-SKROM: the board record brings 8 KB of battery RAM although the header has none.
    std::string path = put_file("skrom.nes", db_image(16, 16, 1, 0x0E2AE6E1, 0x60D7B56F));
    rom_t *r = attach(path);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sramsize, 8192u);
    ASSERT_NE(r->sram, nullptr);
    detach(r);
    // A database board that nothing serves refuses the image even though mapper 2 would run.
    path = put_file("fate.nes", db_image(4, 2, 2, 0x6679648A, 0xDE7F6C61));
    log_capture cap;
    EXPECT_EQ(attach(path), nullptr);
    EXPECT_TRUE(has(cap.text(), "unif board 'AVE-NINA-03' not supported\n")) << cap.text();
}

TEST(RomDatabase, DiskLookupWithoutDiskDataFindsNothing) {
    rom_t *r = load(ines_image(1, 1, 0)).rom;
    ASSERT_NE(r, nullptr);
    // Clears the title set during loading, so the name found below must have been written by
    // rom_checkdb itself.
    std::memset(r->name, 0, sizeof(r->name));
    // The second argument asks for a lookup by disk checksum. A cartridge image has no disk data:
    // its disk checksum is 0, which must not match a row, and the title falls back to the
    // filename.
    EXPECT_EQ(rom_checkdb(r, 1), 0);
    EXPECT_STREQ(r->name, "t.nes");
    EXPECT_EQ(rom_diskcrc32(r), 0u);
    rom_unload(r);
}
