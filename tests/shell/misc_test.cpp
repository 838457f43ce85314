/*
 * Checks how BIOS images are found in the data directory and how a bundled one gets there.
 * load_bios returns 0 when the image is loaded, 1 when no file is found and 2 when it is too
 * short, and it writes the name it settled on back into the caller's buffer. install_bios supplies
 * a file only if neither the plain nor the packed form is present. Both tests end by making sure
 * no file handle stayed open.
 */
#include "shell/misc.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file.hpp"
#include "shell/vimbra.hpp"
#include "test_support.hpp"

TEST(Bios, FoundPlainGzipShortAndMissing) {
    file_init();
    std::string dir = curdir;
    // Only the packed form exists, so a lookup by the plain name has to fall back to ".gz".
    gzFile g = gzopen((dir + "/disksys.rom.gz").c_str(), "wb");
    std::string bios(8192, '\x5A');
    gzwrite(g, bios.data(), static_cast<unsigned>(bios.size()));
    gzclose(g);
    write_file(dir + "/nsf_bios.bin", std::string(4000, '\x01'));
    write_file(dir + "/genie.rom", std::string(30000, '\x02'));  // longer is fine: the first bytes count

    static u8 buffer[24576];
    // Must be writable with room to spare, because load_bios changes the name in place.
    char name[1024];
    testing::internal::CaptureStdout();
    std::strcpy(name, "disksys.rom");
    EXPECT_EQ(load_bios(name, buffer, 8192), 0);
    EXPECT_STREQ(name, "disksys.rom.gz");
    EXPECT_EQ(buffer[8191], 0x5A);
    std::strcpy(name, "nsf_bios.bin");
    // 4000 bytes are there and 4096 are wanted.
    EXPECT_EQ(load_bios(name, buffer, 4096), 2);
    std::strcpy(name, "genie.rom");
    EXPECT_EQ(load_bios(name, buffer, 24576), 0);
    std::strcpy(name, "hle_fds.bin");
    EXPECT_EQ(load_bios(name, buffer, 8192), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("found 'disksys.rom.gz'\n"), std::string::npos);
    EXPECT_NE(out.find("failed to load 'nsf_bios.bin', rom is too small\n"), std::string::npos);
    EXPECT_NE(out.find("failed to load bios 'hle_fds.bin.gz'\n"), std::string::npos);
    // Closing a handle that is not open gives -1, so any other result reveals a leak.
    for (int i = 0; i < 16; i++) EXPECT_EQ(file_close(i), -1) << "handle " << i << " left open";
}

// The player program built beside the executable reaches a fresh data directory once and is never overwritten.
TEST(Bios, PlayerIsCopiedIntoTheDataDirectoryOnlyWhenMissing) {
    file_init();
    std::string dir = test_fresh_home();
    EXPECT_EQ(install_bios("nsf_bios.bin"), 0);
    std::string copied = read_file(dir + "/nsf_bios.bin");
    ASSERT_EQ(copied.size(), 4096u);
    // In a 4096-byte image that ends at $FFFF, offset 0xFFD is the high byte of the 6502 reset
    // vector.
    EXPECT_EQ(static_cast<u8>(copied[0xFFD]) & 0xF0, 0x30);  // the reset vector points into $3000-$3FFF
    write_file(dir + "/nsf_bios.bin", "mine");
    EXPECT_EQ(install_bios("nsf_bios.bin"), 0);
    EXPECT_EQ(read_file(dir + "/nsf_bios.bin"), "mine");
    // With the plain file gone, the packed one alone must count as present, so nothing is copied.
    std::remove((dir + "/nsf_bios.bin").c_str());
    write_file(dir + "/nsf_bios.bin.gz", "packed");
    EXPECT_EQ(install_bios("nsf_bios.bin"), 0);
    EXPECT_EQ(read_file(dir + "/nsf_bios.bin"), "");
    EXPECT_NE(install_bios("no_such_bios.bin"), 0);
    for (int i = 0; i < 16; i++) EXPECT_EQ(file_close(i), -1) << "handle " << i << " left open";
}
