// UNIF loader: chunk handling, bank order, board names and files that lie about their chunk lengths.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "cart/cart_support.hpp"
#include "cart/mapper_unif.hpp"
#include "cart/rom.hpp"
#include "machine/nes.hpp"
#include "shell/vimbra.hpp"
#include "test_support.hpp"

namespace {

// Low byte first, whatever the host order: 5000 is 0x1388 and gives 88 13 00 00.
std::string le32(u32 v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; i++) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

// The length written is always the true size of the data. Tests that need a false one spell out
// the id and length themselves or cut the result short.
std::string chunk(const std::string &id, const std::string &data) {
    return id + le32(static_cast<u32>(data.size())) + data;
}

// The file header is 32 bytes: 4 of magic, 4 holding the value 7, and 24 zeros.
std::string unif(const std::string &chunks) { return "UNIF" + le32(7) + std::string(24, '\0') + chunks; }

std::string fill(size_t n, char c) { return std::string(n, c); }

// A non-null rom belongs to the test, which must pass it to rom_unload; log is what was captured
// during that load.
struct loaded_t {
    rom_t *rom;
    std::string log;
};

loaded_t load(const std::string &data) {
    std::string path = put_file("t.unf", data);
    log_capture cap;
    rom_t *r = rom_load(path.c_str());
    return {r, cap.text()};
}

bool has(const std::string &log, const std::string &s) { return log.find(s) != std::string::npos; }

}  // namespace

TEST(UnifLoader, NamedNromImage) {
    // The explicit 13 keeps the closing zero of the 12-character name in the data. Other tests
    // send names without it, and both forms must work.
    loaded_t l = load(unif(chunk("MAPR", std::string("NES-NROM-256\0", 13)) + chunk("PRG0", fill(32768, 'p')) +
                           chunk("CHR0", fill(8192, 'c')) + chunk("MIRR", "\x01")));
    ASSERT_NE(l.rom, nullptr) << l.log;
    EXPECT_EQ(l.rom->prgsize, 32768u);
    EXPECT_EQ(l.rom->chrsize, 8192u);
    EXPECT_EQ(l.rom->prgmask, 0x7FFFu);
    EXPECT_EQ(l.rom->mapper, -1);
    EXPECT_STREQ(l.rom->board, "NES-NROM-256");
    EXPECT_EQ(l.rom->mirroring, 1);
    EXPECT_NE(l.rom->chrcache, nullptr);
    EXPECT_EQ(l.rom->vram, nullptr);  // CHR RAM, if any, comes from the board record
    EXPECT_EQ(l.rom->battery, 0);
    rom_unload(l.rom);
}

TEST(UnifLoader, BanksJoinInIndexOrder) {
    // PRG2 comes before PRG0 in the file, yet its data must land after it, at 16384.
    loaded_t l = load(unif(chunk("PRG2", fill(8192, '2')) + chunk("PRG0", fill(16384, '0')) +
                           chunk("CHR1", fill(8192, 'b')) + chunk("CHR0", fill(8192, 'a'))));
    ASSERT_NE(l.rom, nullptr) << l.log;
    EXPECT_EQ(l.rom->prgsize, 24576u);
    // 24576 isn't a power of two, so the mask comes from the next one up: 32768 - 1.
    EXPECT_EQ(l.rom->prgmask, 0x7FFFu);
    EXPECT_EQ(l.rom->prg[0], '0');
    EXPECT_EQ(l.rom->prg[16384], '2');  // a missing PRG1 contributes nothing
    EXPECT_EQ(l.rom->chr[0], 'a');
    EXPECT_EQ(l.rom->chr[8192], 'b');
    EXPECT_EQ(l.rom->mapper, 0);  // no MAPR: run as iNES 0
    rom_unload(l.rom);
}

TEST(UnifLoader, ChunksThatAreSkippedOrLogged) {
    std::string crc = "\x78\x56\x34\x12";
    // Of two PRG0 chunks the first counts. PRGa isn't read as bank 10, since a lower-case digit is
    // not accepted. CCK3 carries two bytes beyond its four-byte sum, which must be passed over
    // like the extra ones of MIRR.
    loaded_t l =
        load(unif(chunk("PRG0", fill(16384, 'a')) + chunk("PRG0", fill(16384, 'b')) + chunk("PRGa", fill(100, 'x')) +
                  chunk("BATR", "\x01") + chunk("NAME", "hello") + chunk("WRTR", "tool 1.0") + chunk("PCK0", crc) +
                  chunk("CCK3", crc + "xx") + chunk("MIRR", "\x04zz") + chunk("MAPR", "nes-nrom-128")));
    ASSERT_NE(l.rom, nullptr) << l.log;
    EXPECT_EQ(l.rom->prgsize, 16384u);
    EXPECT_EQ(l.rom->prg[0], 'a');
    EXPECT_EQ(l.rom->mirroring, 4);
    // The extra MIRR bytes are passed over, so the MAPR chunk after them is still found.
    EXPECT_STREQ(l.rom->board, "nes-nrom-128");
    EXPECT_EQ(l.rom->battery, 1);  // a BATR chunk
    // BATR is expected here although it sets the battery flag: its data is still logged as
    // skipped.
    const char *lines[] = {
        "unif file error: block used twice 'PRG0', skipping\n",
        "block 'PRGa' skipped (100 bytes)\n",
        "block 'BATR' skipped (1 bytes)\n",
        "block 'NAME' skipped (5 bytes)\n",
        "unif file wrote by 'tool 1.0'\n",
        "prg bank 0 crc32 = 12345678\n",
        "chr bank 3 crc32 = 12345678\n",
    };
    for (const char *line : lines) EXPECT_TRUE(has(l.log, line)) << line << l.log;
    rom_unload(l.rom);
}

TEST(UnifLoader, BoardNameLength) {
    loaded_t l = load(unif(chunk("MAPR", fill(511, 'N')) + chunk("PRG0", fill(16384, 'p'))));
    ASSERT_NE(l.rom, nullptr) << l.log;
    // The chunk has no closing zero, so the loader must add one; 511 characters and that zero make
    // 512 bytes.
    EXPECT_EQ(std::strlen(l.rom->board), 511u);
    rom_unload(l.rom);
    l = load(unif(chunk("MAPR", fill(512, 'N')) + chunk("PRG0", fill(16384, 'p'))));
    EXPECT_EQ(l.rom, nullptr);
    EXPECT_TRUE(has(l.log, "error: board name is way too long, rom might be corrupted\n")) << l.log;
}

TEST(UnifLoader, LyingOrEmptyFilesFailCleanly) {
    // The first row keeps 4000 of the file's 16424 bytes or, counted from the chunk alone, 3992
    // data bytes against a claimed 16384. The cut chunk header has 3 of its 8 bytes, the short
    // file header 24 of 32. A message may be just the start of the logged line, since the log is
    // searched for it as a substring.
    struct row_t {
        const char *name;
        std::string data;
        const char *message;
    } rows[] = {
        {"bank longer than the file", unif(chunk("PRG0", fill(16384, 'p')).substr(0, 4000)),
         "unif: block 'PRG0' is longer than the rest of the file (16384 bytes)\n"},
        {"skipped block longer than the file", unif("NAME" + le32(5000) + "abc"),
         "unif: block 'NAME' is longer than the rest of the file"},
        {"absurd length", unif(chunk("PRG0", fill(16384, 'p')) + "CHR0" + le32(0xFFFFFFF0u) + "xyz"),
         "unif: block 'CHR0' claims 4294967280 bytes, refusing\n"},
        {"cut chunk header", unif(chunk("PRG0", fill(16384, 'p')) + "CHR"),
         "unif: file ends inside the header of a block\n"},
        {"no prg", unif(chunk("MAPR", "NES-NROM-128") + chunk("CHR0", fill(8192, 'c'))),
         "unif: file holds no prg data\n"},
        {"short file header", std::string("UNIF") + fill(20, '\0'), "unif: error reading file header\n"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        loaded_t l = load(r.data);
        EXPECT_EQ(l.rom, nullptr);
        EXPECT_TRUE(has(l.log, r.message)) << l.log;
    }
}

TEST(UnifLoader, BanksAddingUpBeyondTheLimitAreRefused) {
    // Each bank is acceptable on its own; together they pass 16 MB of PRG.
    const size_t half = 8 * 1024 * 1024 + 4096;
    // Each bank is 8392704 bytes; two make 16785408, which is 8192 over the limit of 16777216.
    loaded_t l = load(unif(chunk("PRG0", fill(half, 'a')) + chunk("PRG1", fill(half, 'b'))));
    EXPECT_EQ(l.rom, nullptr);
    EXPECT_TRUE(has(l.log, "unif: prg banks add up to more than 16384k, refusing\n")) << l.log;
}

TEST(UnifLoader, ReadingStopsAtTheCapEvenForSkippedChunks) {
    // Chunks of 1 MB the loader passes over, 20 MB in all: a gzip file of some 20 KB.
    std::string path = std::string(curdir) + "/bomb.unf";
    gzFile g = gzopen(path.c_str(), "wb1");
    std::string head = unif(chunk("MAPR", "NES-NROM-128") + chunk("PRG0", fill(16384, 'p')));
    gzwrite(g, head.data(), static_cast<unsigned>(head.size()));
    std::string body = chunk("NAME", fill(1024 * 1024, 0));
    for (int i = 0; i < 20; i++) gzwrite(g, body.data(), static_cast<unsigned>(body.size()));
    // Closing writes out what zlib still holds, so it has to come before the load.
    gzclose(g);
    log_capture cap;
    rom_t *r = rom_load(path.c_str());
    EXPECT_EQ(r, nullptr);
    std::string log = cap.text();
    // The file header, MAPR and PRG0 take 16444 bytes and each NAME chunk 1048584. After 16 of
    // those, 16793788 bytes are read, and the cap of 17408 * 1024 = 17825792 leaves 1032004, too
    // few for the 17th.
    EXPECT_TRUE(has(log, "rom_load:  image makes the loader read past 17408k, refusing\n")) << log;
    // Reading ended at the cap: 16 chunks passed over, the 17th begun and cut, the rest never inflated.
    size_t skipped = 0;
    for (size_t at = 0; (at = log.find("block 'NAME' skipped", at)) != std::string::npos; at++) skipped++;
    // 17, not 16, because the chunk that is cut off is logged as skipped too.
    EXPECT_EQ(skipped, 17u) << log;
}

TEST(UnifLoader, BoardNamesAreLookedUpWithoutCase) {
    std::string path = put_file("lower.unf", unif(chunk("MAPR", "nes-sxrom") + chunk("PRG0", fill(131072, 'p'))));
    rom_t *r = attach(path);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(nes->mapper, &mapper_init_unif("NES-SXROM")->mapper);
    EXPECT_EQ(r->sramsize, 32768u);  // from the board record
    EXPECT_EQ(r->vramsize, 8192u);
    detach(r);
    // A mere prefix of NES-SXROM matches no board, so attach fails and there is nothing to detach.
    path = put_file("prefix.unf", unif(chunk("MAPR", "NES-SXRO") + chunk("PRG0", fill(16384, 'p'))));
    log_capture cap;
    EXPECT_EQ(attach(path), nullptr);
    EXPECT_TRUE(has(cap.text(), "unif board 'NES-SXRO' not supported\n"));
}
