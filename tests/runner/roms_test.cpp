// Real software through vimbra-headless: the picture-processor test ROMs a whole-line renderer passes,
// and homebrew title screens pinned by frame hash (each hash pinned after looking at the picture).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "shell/vimbra.hpp"
#include "test_support.hpp"

namespace {
struct rom_case_t {
    const char *image;
    int frames;
    const char *args;    // what to print
    const char *expect;  // substring of standard output
};

// blargg's 2005 tests show their result code on screen and keep it in zero page ($F0 for the ppu_*
// tests, $F8 for sprite_hit): 1 means passed.
const rom_case_t rom_cases[] = {
    {"nes/ppu_palette_ram.nes", 240, "--text --peek F0", "$01\n"},
    {"nes/ppu_vram_access.nes", 240, "--text --peek F0", "$01\n"},
    {"nes/ppu_power_up_palette.nes", 240, "--text --peek F0", "$01\n"},
    {"nes/ppu_palette_ram.nes", 240, "--peek F0", "01\n"},
    {"nes/sprite_hit_01.basics.nes", 240, "--text --peek F8", "PASSED\n"},
    {"nes/sprite_hit_02.alignment.nes", 240, "--text --peek F8", "PASSED\n"},
    {"nes/sprite_hit_03.corners.nes", 240, "--text --peek F8", "PASSED\n"},
    {"nes/sprite_hit_04.flip.nes", 240, "--text --peek F8", "PASSED\n"},
    {"nes/sprite_hit_06.right_edge.nes", 240, "--text --peek F8", "PASSED\n"},
    {"nes/sprite_hit_07.screen_bottom.nes", 240, "--text --peek F8", "PASSED\n"},
    {"nes/sprite_hit_08.double_height.nes", 240, "--text --peek F8", "PASSED\n"},
    {"nes/sprite_hit_01.basics.nes", 240, "--peek '$F8'", "01\n"},
    {"nes/2048.nes", 300, "--hash", "417476E4372AF451\n"},
    {"nes/BladeBuster.nes", 300, "--hash", "A662F4775791D39E\n"},
    {"nes/rb_lala.nes", 300, "--hash", "9691C8F55C273073\n"},
    {"nes/rb_cheril-the-goddess.nes", 300, "--hash", "594E68585D7322EE\n"},
    {"nes/rb_yun.nes", 300, "--hash", "0648D6FBD69D57AB\n"},
    {"nes/rb_novathesquirrel.nes", 300, "--hash", "767BAE656BAF44F0\n"},
    {"nes/rb_jetpaco.nes", 600, "--hash", "129898680130BAFA\n"},
};

struct RomRun : ::testing::TestWithParam<rom_case_t> {};

TEST_P(RomRun, ShowsTheExpectedResult) {
    const rom_case_t &c = GetParam();
    std::string path = shared_path(std::string("roms/") + c.image);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "not in the corpus: " << path;
    std::string runner = (std::filesystem::canonical("/proc/self/exe").parent_path() / "vimbra-headless").string();
    std::string home = std::string(curdir) + "/rom-home";
    std::filesystem::create_directories(home);
    std::string cmd = "VIMBRA_HOME='" + home + "' " + program_command(runner) + " --frames " +
                      std::to_string(c.frames) + " " + c.args + " '" + path + "' 2>/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(out.find(c.expect), std::string::npos) << "output:\n" << out;
    // With --text the zero-page code follows the screen text.
    if (std::string(c.args).starts_with("--text --peek")) {
        EXPECT_TRUE(out.ends_with("\n01\n")) << out;
    }
}

std::string case_name(const ::testing::TestParamInfo<rom_case_t> &info) {
    std::string name = std::filesystem::path(info.param.image).stem().string() + "_" + std::to_string(info.index);
    for (char &ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Roms, RomRun, ::testing::ValuesIn(rom_cases), case_name);
}  // namespace
