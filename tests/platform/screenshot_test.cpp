// Screenshots: the PCX layout, the PNG read back, the first free name, and failures that say so.
#include "platform/screenshot.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cart/rom.hpp"
#include "machine/nes.hpp"
#include "platform/video.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"
#include "shell/vimbra.hpp"
#include "test_support.hpp"

namespace {
// A known frame: line y, pixel x holds (x + 3 y) & 0x3F (values above 31 must come out masked).
u8 value(int x, int line) { return static_cast<u8>((x + 3 * line) & 0x3F); }

// Draws the known frame through the video module before each test, so the writers are checked
// against pixels and colours that arrived by the normal route. Log output is silenced for the
// test, yet log_lastline still returns the messages the tests look for.
struct Screenshot : testing::Test {
    rom_t rom{};
    void SetUp() override {
        log_setstream(nullptr);
        config_defaults();
        // Gives the 32 emulated colours distinct values: entry 0 is 0x001F and entry 31 is 0xFFFE,
        // so nothing wraps in 16 bits.
        for (int i = 0; i < 32; i++) video_setpalentry(i, static_cast<u16>(0x0841 * i + 0x1F));
        for (int line = 0; line < 240; line++) {
            u8 pixels[256];
            for (int x = 0; x < 256; x++) pixels[x] = value(x, line);
            video_updateline(line, pixels);
        }
    }
    void TearDown() override {
        // The image is a member of this fixture and dies with it, so the global pointer must not
        // outlive the test.
        nes->rom = nullptr;
        log_setstream(stdout);
    }
    static void rgb(u16 c, u8 *out) { screenshot_rgb(c, out); }
};

// Reads a little-endian word. The inner casts stop a byte such as 0xFF from being sign-extended:
// FF 00 must give 255.
u16 le16(const std::string &s, size_t at) {
    return static_cast<u16>(static_cast<u8>(s[at]) | static_cast<u8>(s[at + 1]) << 8);
}

// Decodes a file into packed rows of three bytes per pixel. If the file cannot be opened or
// decoded the result is empty, so callers check the size they get back before indexing.
std::vector<u8> read_png(const std::string &path, int *w, int *h) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<u8> out;
    // libpng reports errors by jumping back here, so this must be set before the first read call.
    // The branch then frees both structures and closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return {};
    }
    png_init_io(png, f);
    // No transformation is requested, so the bytes compared later are the ones stored in the file.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    *w = static_cast<int>(png_get_image_width(png, info));
    *h = static_cast<int>(png_get_image_height(png, info));
    EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_RGB);
    png_bytepp rows = png_get_rows(png, info);
    // The rows belong to the libpng structures, so they are copied out before those are destroyed.
    for (int y = 0; y < *h; y++) out.insert(out.end(), rows[y], rows[y] + *w * 3);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return out;
}
}  // namespace

TEST_F(Screenshot, PcxLayout) {
    const std::string path = std::string(curdir) + "/a.pcx";
    ASSERT_EQ(savepcx(path.c_str()), 0);
    const std::string f = read_file(path);
    // 128 header bytes, 256 * 224 = 57344 pixels, one palette marker and 768 palette bytes make
    // 58241. Pixels masked to 0-31 stay below the 0xC0 run marker of PCX, so each can be stored as
    // a single byte.
    ASSERT_EQ(f.size(), 58241u);
    const struct {
        size_t at;
        int value;
    } header[] = {{0, 10}, {1, 5}, {2, 1}, {3, 8}, {4, 0}, {6, 0}, {65, 1}, {64, 0}};
    for (const auto &h : header) EXPECT_EQ(static_cast<u8>(f[h.at]), h.value) << h.at;
    // The limits are inclusive: the last column is 255 and the last row 223 for a 256 by 224
    // picture.
    EXPECT_EQ(le16(f, 8), 255);
    EXPECT_EQ(le16(f, 10), 223);
    EXPECT_EQ(le16(f, 66), 256);
    EXPECT_EQ(le16(f, 68), 1);
    for (size_t i = 16; i < 64; i++) EXPECT_EQ(f[i], 0) << i;
    for (size_t i = 70; i < 128; i++) EXPECT_EQ(f[i], 0) << i;
    // Lines 8-231, top row first, masked to 5 bits.
    for (int y : {0, 1, 100, 223})
        for (int x : {0, 7, 200, 255}) EXPECT_EQ(static_cast<u8>(f[128 + y * 256 + x]), value(x, y + 8) & 0x1F);
    // The marker follows the pixels at 128 + 57344 = 57472, and the colours start one byte later.
    // Entry 200 lies beyond the 32 the fixture sets, which checks that the upper part of the
    // palette is written too.
    EXPECT_EQ(static_cast<u8>(f[57472]), 12);
    for (int i : {0, 5, 31, 200}) {
        u8 c[3];
        rgb(palette16[i], c);
        EXPECT_EQ(std::string(f, 57473 + 3 * i, 3), std::string(reinterpret_cast<char *>(c), 3)) << i;
    }
    u8 white[3];
    rgb(0xFFFF, white);
    // A full 5-bit channel must widen to 255; shifting 31 left by three would stop at 248.
    EXPECT_EQ(white[0], 255);
    EXPECT_EQ(white[1], 255);
}

TEST_F(Screenshot, PngHasTheSamePictureInTheSameColours) {
    const std::string path = std::string(curdir) + "/a.png";
    ASSERT_EQ(savepng(path.c_str()), 0);
    int w = 0, h = 0;
    const std::vector<u8> rgbs = read_png(path, &w, &h);
    // Both sizes are asserted, not just expected, because the loops below index the pixel vector
    // by them.
    ASSERT_EQ(w, 256);
    ASSERT_EQ(h, 224);
    for (int y = 0; y < 224; y++)
        for (int x = 0; x < 256; x++) {
            u8 c[3];
            rgb(palette16[value(x, y + 8) & 0x1F], c);
            ASSERT_EQ(std::memcmp(&rgbs[(y * 256 + x) * 3], c, 3), 0) << x << "," << y;
        }
}

TEST_F(Screenshot, FirstFreeName) {
    const std::string dir = std::string(curdir) + "/shots";
    mkdir(dir.c_str(), 0755);
    char name[1100];
    ASSERT_EQ(screenshot_name(name, sizeof(name), dir.c_str(), "png"), 0);
    EXPECT_EQ(std::string(name), dir + "/shot0000.png");
    for (int i = 0; i < 3; i++) write_file(dir + "/shot000" + std::to_string(i) + ".png", "x");
    // Leaves 0000 and 0002 in place, so the search has to return the gap and not the number after
    // the highest.
    std::remove((dir + "/shot0001.png").c_str());
    ASSERT_EQ(screenshot_name(name, sizeof(name), dir.c_str(), "png"), 0);
    EXPECT_EQ(std::string(name), dir + "/shot0001.png");
    // Another format counts on its own.
    ASSERT_EQ(screenshot_name(name, sizeof(name), dir.c_str(), "pcx"), 0);
    EXPECT_EQ(std::string(name), dir + "/shot0000.pcx");
    // A name that does not fit is refused, never cut.
    char small[16];
    // The part "/shots/shot0000.png" alone takes 19 characters, so 16 bytes are too few wherever
    // curdir is.
    EXPECT_EQ(screenshot_name(small, sizeof(small), dir.c_str(), "png"), 1);
    // All 10000 taken: nothing more.
    for (int i = 0; i < SHOT_NAMES; i++) {
        char n[32];
        std::snprintf(n, sizeof(n), "/shot%04d.pcx", i);
        // Empty files are enough, since a name counts as taken once the file exists.
        write_file(dir + n, "");
    }
    EXPECT_EQ(screenshot_name(name, sizeof(name), dir.c_str(), "pcx"), 1);
    EXPECT_NE(std::string(log_lastline()).find("already 9999 screenshots"), std::string::npos);
}

// The hot key's routine: only with an image; the format setting picks the writer; a missing directory is
// made; a failed write says so and claims nothing.
TEST_F(Screenshot, FormatsDirectoryAndFailures) {
    const std::string dir = std::string(curdir) + "/new shots";
    // The setting ends in a slash and the routine adds its own, hence the double slash in the
    // paths read back, which the file system treats as one.
    std::snprintf(config.shotpath, sizeof(config.shotpath), "%s/", dir.c_str());
    screenshot();
    struct stat st;
    // A failing stat means the directory was not created, so the image check comes before any work
    // on disk.
    EXPECT_NE(stat(dir.c_str(), &st), 0) << "nothing without an image";
    nes->rom = &rom;
    config.shotformat = 1;
    screenshot();
    EXPECT_NE(std::string(log_lastline()).find("screenshot saved"), std::string::npos);
    // Byte 0 of the PNG signature is not text; the letters follow in bytes 1 to 3.
    EXPECT_EQ(read_file(dir + "//shot0000.png").substr(1, 3), "PNG");
    config.shotformat = 0;
    screenshot();
    EXPECT_EQ(read_file(dir + "//shot0000.pcx").size(), PCX_SIZE);

    // A directory that cannot be made (a file stands in the way).
    write_file(std::string(curdir) + "/blocked", "");
    std::snprintf(config.shotpath, sizeof(config.shotpath), "%s/blocked/sub/", curdir);
    screenshot();
    EXPECT_NE(std::string(log_lastline()).find("error"), std::string::npos) << log_lastline();
    EXPECT_EQ(std::string(log_lastline()).find("screenshot saved"), std::string::npos);
    // A full disk shows when the data is written or the file closed.
    EXPECT_EQ(savepcx("/dev/full"), 1);
    // Opening /dev/full succeeds and only writing to it fails, so this reaches the write error and
    // not the open error.
    EXPECT_NE(std::string(log_lastline()).find("unable to write"), std::string::npos) << log_lastline();
    EXPECT_EQ(savepng("/dev/full"), 1);
}
