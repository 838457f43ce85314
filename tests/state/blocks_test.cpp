/*
 * Builds state files byte by byte and loads them into the machine, to hold the block reader to its
 * rules: which headers it accepts, which blocks it skips, and that a rejected file leaves the
 * machine as it was. The helpers concatenate a header, blocks and an end block into a string,
 * which goes through a real file to nes_loadstate; the CPU's A register then shows whether the
 * load took effect. The last test goes the other way and checks the bytes blocks_save writes.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "machine/nes.hpp"
#include "platform/file.hpp"
#include "shell/vimbra.hpp"
#include "state/blocks.hpp"
#include "state/state.hpp"
#include "test_support.hpp"

namespace {
std::string header(u32 version = 256) {
    // The explicit length keeps the NUL that ends the four-byte tag. The version follows low byte
    // first, so 256 becomes 00 01 00 00.
    std::string h("NST\0", 4);
    for (int i = 0; i < 4; i++) h += static_cast<char>(version >> (8 * i));
    return h;
}
// `size` is written as given and not taken from `payload`, so a test can declare more bytes than
// follow.
std::string block(const char id[4], u32 size, const std::string &payload) {
    std::string b(id, 4);
    for (int i = 0; i < 4; i++) b += static_cast<char>(size >> (8 * i));
    return b + payload;
}
const std::string END = block("END\0", 0, "");

// Loads `bytes` as a state file into the machine; returns nes_loadstate's result.
int load_bytes(const std::string &bytes, bool gzip = false) {
    std::string path = std::string(curdir) + "/s.state";
    if (gzip) {
        gzFile g = gzopen(path.c_str(), "wb");
        gzwrite(g, bytes.data(), static_cast<unsigned>(bytes.size()));
        gzclose(g);
    } else {
        write_file(path, bytes);
    }
    file_init();
    int h = file_open(path.c_str(), "rb");
    int r = nes_loadstate(h);
    file_close(h);
    return r;
}

// A is byte 0 of the 16-byte payload; the other registers in it are zero.
std::string cpu_block(u8 a) {
    std::string p(16, '\0');
    p[0] = static_cast<char>(a);
    return block("CPU\0", 16, p);
}
}  // namespace

TEST(Blocks, HeaderOnlyAndEndChangesNothing) {
    nes_init();
    nes->cpu.a = 0x55;
    EXPECT_EQ(load_bytes(header() + END), 0);
    EXPECT_EQ(nes->cpu.a, 0x55);
}

TEST(Blocks, HeaderChecks) {
    nes_init();
    EXPECT_EQ(load_bytes(header(256) + cpu_block(1) + END), 0);
    EXPECT_EQ(nes->cpu.a, 1);
    // Only the low 16 bits of the version count.
    EXPECT_EQ(load_bytes(header(0xABCD0100) + cpu_block(2) + END), 0);
    EXPECT_EQ(nes->cpu.a, 2);
    EXPECT_EQ(load_bytes(header(257) + cpu_block(3) + END), 1);
    EXPECT_EQ(load_bytes(std::string("NSX\0", 4) + header().substr(4) + cpu_block(3) + END), 1);
    EXPECT_EQ(load_bytes("NST"), 1);
    EXPECT_EQ(nes->cpu.a, 2);
}

TEST(Blocks, UnknownBlocksAreSkippedAndDamagedFilesChangeNothing) {
    nes_init();
    EXPECT_EQ(load_bytes(header() + block("XTRA", 10, std::string(10, 'x')) + cpu_block(7) + END), 0);
    EXPECT_EQ(nes->cpu.a, 7);
    // Each damaged file but the wrong-size one has a valid CPU block with A = 8 before the damage,
    // so A staying 7 shows that blocks already read are not applied when a later one fails.
    nes->ram[0] = 0;
    struct row_t {
        const char *name;
        std::string bytes;
    } rows[] = {
        {"truncated block", header() + cpu_block(8) + block("NES\0", 6177, std::string(100, '\x11'))},
        {"no end block", header() + cpu_block(8)},
        {"cut block header", header() + cpu_block(8) + "EN"},
        {"size other than the block's", header() + block("CPU\0", 15, std::string(15, '\x08')) + END},
        {"hostile size on an unknown block", header() + cpu_block(8) + block("ZZZZ", 0xFFFFFFF0u, "") + END},
        {"unknown block past the end", header() + cpu_block(8) + block("ZZZZ", 100, "ab")},
        {"unknown block beyond the cap", header() + cpu_block(8) + block("ZZZZ", 5 << 20, "") + END},
    };
    for (const row_t &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(load_bytes(r.bytes), 1);
        EXPECT_EQ(nes->cpu.a, 7);
        EXPECT_EQ(nes->ram[0], 0);
    }
}

TEST(Blocks, GzipStateLoadsLikePlain) {
    nes_init();
    EXPECT_EQ(load_bytes(header() + cpu_block(0x42) + END, true), 0);
    EXPECT_EQ(nes->cpu.a, 0x42);
}

TEST(Blocks, WriterSkipsEmptyMemoryBlocksAndRejectsBadTypes) {
    file_init();
    std::string path = std::string(curdir) + "/w.bin";
    int h = file_open(path.c_str(), "uwb");
    u8 empty[BLOCKSIZE_SRAM] = {};
    // An all-zero memory block counts as success (0) but adds no bytes, so the file ends up
    // holding the end block alone.
    EXPECT_EQ(blocks_save(h, BLOCK_SRAM, empty), 0);
    EXPECT_EQ(blocks_save(h, BLOCK_TYPES, empty), 1);
    EXPECT_EQ(blocks_save(h, 0, empty), 1);
    blocks_save(h, BLOCK_END, nullptr);
    file_close(h);
    EXPECT_EQ(read_file(path), END);
}
