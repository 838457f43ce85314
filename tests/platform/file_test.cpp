/*
 * Exercises the file layer, directory enumeration, case-insensitive comparison and the handheld's
 * clock values against real files below curdir. The file tests write a fixture, open it for an
 * integer handle and pass that handle to the read, write, gets and close calls. Each of them calls
 * file_init first, because handle numbers are checked from 0 up. Enumeration keeps its position
 * inside the module, so findfirst, findnext and findclose work on one search at a time.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/dingoo_cpu.hpp"
#include "platform/file.hpp"
#include "platform/filesystem.hpp"
#include "platform/stricmp.hpp"
#include "shell/vimbra.hpp"
#include "test_support.hpp"

static std::string path(const char *name) { return std::string(curdir) + "/" + name; }

TEST(File, GzipAndPlainReadAlike) {
    file_init();
    gzFile g = gzopen(path("c.bin").c_str(), "wb");
    gzwrite(g, "hello", 5);
    gzclose(g);
    write_file(path("p.bin"), "hello");
    for (const char *name : {"c.bin", "p.bin"}) {
        int h = file_open(path(name).c_str(), "rb");
        ASSERT_GE(h, 0);
        char buf[8] = {};
        // Asking for 8 bytes of a 5-byte file returns the 5 available. The zeroed buffer supplies
        // the terminator that the string comparison needs.
        EXPECT_EQ(file_read(h, buf, 8), 5);
        EXPECT_STREQ(buf, "hello");
        EXPECT_EQ(file_close(h), 0);
    }
}

TEST(File, WriteModes) {
    file_init();
    int h = file_open(path("z.bin").c_str(), "wb");
    file_write(h, "abc", 3);
    file_close(h);
    // The leading u selects uncompressed output: u.bin holds just the three bytes, while z.bin
    // starts with 0x1F, the first byte of the gzip signature.
    h = file_open(path("u.bin").c_str(), "uwb");
    file_write(h, "abc", 3);
    file_close(h);
    EXPECT_EQ(static_cast<unsigned char>(read_file(path("z.bin"))[0]), 0x1F);
    EXPECT_EQ(read_file(path("u.bin")), "abc");
    EXPECT_EQ(file_open(path("none/x").c_str(), "rb"), -1);
}

TEST(File, TableHoldsSixteen) {
    file_init();
    write_file(path("f"), "x");
    int handles[16];
    for (int i = 0; i < 16; i++) {
        handles[i] = file_open(path("f").c_str(), "rb");
        EXPECT_EQ(handles[i], i);
    }
    EXPECT_EQ(file_open(path("f").c_str(), "rb"), -1);
    // Closing 5 leaves one free slot in a full table, so the next open must return exactly that
    // number.
    file_close(handles[5]);
    EXPECT_EQ(file_open(path("f").c_str(), "rb"), 5);
    for (int i = 0; i < 16; i++) file_close(i);
    EXPECT_EQ(file_read(3, handles, 1), 0);  // closed handles are refused, not dereferenced
    EXPECT_EQ(file_close(99), -1);
}

TEST(File, Gets) {
    file_init();
    write_file(path("g"), "one\ntwo");
    write_file(path("e"), "");
    // Room for four characters and the terminator, so "one" fits with its newline dropped and
    // "abcdefgh" becomes "abcd".
    char line[5];
    int h = file_open(path("g").c_str(), "rb");
    file_gets(h, line, sizeof(line));
    EXPECT_STREQ(line, "one");
    file_gets(h, line, sizeof(line));
    EXPECT_STREQ(line, "two");
    file_close(h);
    h = file_open(path("e").c_str(), "rb");
    // The buffer still holds "two" here, so an empty result shows that gets writes a terminator
    // even at end of file.
    file_gets(h, line, sizeof(line));
    EXPECT_STREQ(line, "");
    file_close(h);
    write_file(path("l"), "abcdefgh\nz\n");
    h = file_open(path("l").c_str(), "rb");
    file_gets(h, line, sizeof(line));
    EXPECT_STREQ(line, "abcd");  // cut at the buffer, the rest of the line skipped
    file_gets(h, line, sizeof(line));
    EXPECT_STREQ(line, "z");
    file_close(h);
}

TEST(Filesystem, EnumeratesOneDirectory) {
    std::string dir = path("d/");
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "sub").c_str(), 0755);
    write_file(dir + "a.nes", "x");
    // Sets make the check independent of the order in which the directory returns its entries.
    std::set<std::string> files, dirs;
    for (file_info_t *fi = filesystem_findfirst(dir.c_str()); fi; fi = filesystem_findnext())
        (fi->kind == FI_DIRECTORY ? dirs : files).insert(fi->name);
    filesystem_findclose();
    EXPECT_EQ(files, std::set<std::string>{"a.nes"});
    EXPECT_EQ(dirs, (std::set<std::string>{".", "..", "sub"}));
    EXPECT_EQ(filesystem_findfirst(path("nothere/").c_str()), nullptr);
    // Starting again without closing restarts on the new path.
    ASSERT_NE(filesystem_findfirst(dir.c_str()), nullptr);
    ASSERT_NE(filesystem_findfirst(dir.c_str()), nullptr);
    filesystem_findclose();
}

TEST(Stricmp, Ordering) {
    EXPECT_EQ(stricmp("abc", "ABD"), -1);
    EXPECT_EQ(stricmp("abd", "abc"), 1);
    EXPECT_EQ(stricmp("abc", "ABC"), 0);
    EXPECT_NE(stricmp("abc", "abcdef"), 0);
    EXPECT_NE(stricmp("", "abc"), 0);
    EXPECT_EQ(stricmp("", ""), 0);
    EXPECT_FALSE(striequal("KONAMI-VRC-4E", "KONAMI-VRC-4"));
    EXPECT_TRUE(striequal("nes-sxrom", "NES-SXROM"));
}

TEST(DingooCpu, ValuesAndSafety) {
    struct Case {
        int mhz;
        u32 c6c, mult;
        u16 sdram;
    } cases[] = {{300, 2, 48, 82}, {336, 2, 54, 123}, {360, 2, 58, 123},
                 {384, 3, 62, 123}, {408, 3, 66, 123}, {420, 3, 68, 123}};
    for (const Case &c : cases) {
        pll_values_t v = pll_values(static_cast<u32>(c.mhz) * 1000000u);
        EXPECT_EQ(v.cpm_6c, c.c6c) << c.mhz;
        EXPECT_EQ(v.cpm_00, 0x40022220u);
        // For 300 MHz the multiplier 48 shifted left by 23 is 0x18000000, and with the low bits
        // the register value is 0x18000120.
        EXPECT_EQ(v.cpm_10, (c.mult << 23) | 0x120u) << c.mhz;
        EXPECT_EQ(v.emc_sdram, c.sdram) << c.mhz;
    }
    // Not the handheld: nothing may be programmed, whatever the value.
    EXPECT_FALSE(dingoo_cpu_present());
    set_dingoo_cpu(300);
}
