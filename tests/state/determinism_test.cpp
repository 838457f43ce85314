// States on real software: a state saved mid-game and loaded into a fresh machine must continue exactly.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "cart/rom.hpp"
#include "machine/nes.hpp"
#include "platform/file.hpp"
#include "platform/headless/headless.hpp"
#include "platform/input.hpp"
#include "platform/video.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"
#include "shell/vimbra.hpp"
#include "state/state.hpp"
#include "test_support.hpp"

namespace {
void start_machine() {
    log_setstream(nullptr);
    file_init();
    config_defaults();
    std::snprintf(config.statepath, sizeof(config.statepath), "%s/", curdir);
    nes_init();
    nes_setinput(0, 1);
    nes_setinput(1, 0);
    nes_setexp(0);
}

// Runs frames, holding Start on the frames in [start_from, start_to).
void run(int frames, int start_from = -1, int start_to = -1) {
    for (int i = 0; i < frames; i++) {
        joykeys[config.joypadkeys[0][3]] = (i >= start_from && i < start_to) ? 1 : 0;
        ASSERT_EQ(nes_frame(), 0);
    }
}

// The display colours of palette entries 0-31, as video output converts the picture with them.
std::vector<u16> colours() { return std::vector<u16>(palette16, palette16 + 32); }

// Palette indices, the colours a person sees, and work RAM.
std::string snapshot() {
    const u8 *indices = headless_frame_indices();
    std::string s(reinterpret_cast<const char *>(indices), 256 * 240);
    for (int i = 0; i < 256 * 240; i++) {
        const u16 c = palette16[indices[i]];
        s.push_back(static_cast<char>(c & 0xFF));
        s.push_back(static_cast<char>(c >> 8));
    }
    s.append(reinterpret_cast<const char *>(nes->ram), sizeof(nes->ram));
    return s;
}

std::string save_to(const std::string &path) {
    int h = file_open(path.c_str(), "uwb");
    EXPECT_GE(h, 0);
    EXPECT_EQ(nes_savestate(h), 0);
    file_close(h);
    return read_file(path);
}
}  // namespace

class Determinism : public ::testing::TestWithParam<const char *> {};

TEST_P(Determinism, LoadedStateContinuesIdentically) {
    start_machine();
    std::string image = shared_path(std::string("roms/nes/") + GetParam());
    ASSERT_EQ(loadrom(image.c_str()), 0);
    run(200, 120, 128);  // past the title, into the game where Start leads there
    std::string path = std::string(curdir) + "/mid.state";
    const std::vector<u16> saved_colours = colours();
    std::string first = save_to(path);
    EXPECT_EQ(save_to(path + "2"), first);  // saving twice without running gives the same file
    run(120, 10, 14);
    std::string expected = snapshot();

    unloadrom();
    ASSERT_EQ(loadrom(image.c_str()), 0);
    run(37);  // somewhere else entirely
    int h = file_open(path.c_str(), "rb");
    ASSERT_EQ(nes_loadstate(h), 0);
    file_close(h);
    run(120, 10, 14);
    EXPECT_TRUE(snapshot() == expected) << "the machine diverged after loading the state";
    unloadrom();

    // Loaded into a fresh run, before the game writes anything, the colours are those of the saved frame.
    ASSERT_EQ(loadrom(image.c_str()), 0);
    h = file_open(path.c_str(), "rb");
    ASSERT_EQ(nes_loadstate(h), 0);
    file_close(h);
    EXPECT_EQ(colours(), saved_colours);
    unloadrom();
}

INSTANTIATE_TEST_SUITE_P(RealSoftware, Determinism,
                         ::testing::Values("rb_jetpaco.nes", "rb_novathesquirrel.nes", "BladeBuster.nes",
                                           "mmc5test_v2.nes", "test_vrc7.nes", "envelope_5b.nes",
                                           "test_n163_longwave.nes", "m22chrbankingtest_0-127.nes"),
                         [](const auto &info) {
                             std::string n = info.param;
                             n = n.substr(0, n.find('.'));
                             for (char &c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(BatterySave, SurvivesUnloadAndReload) {
    start_machine();
    // First run: no configuration file was read, so nothing created the state directory yet.
    std::snprintf(config.statepath, sizeof(config.statepath), "%s/state/", curdir);
    std::string image = shared_path("roms/nes/rb_novathesquirrel.nes");
    ASSERT_EQ(loadrom(image.c_str()), 0);
    ASSERT_NE(nes->rom->sram, nullptr);
    run(30);
    // The game's own save area at $6000 holds whatever it wrote; put a marker there as a player's save would.
    nes->rom->sram[0x123] = 0xC7;
    std::vector<u8> saved(nes->rom->sram, nes->rom->sram + nes->rom->sramsize);
    unloadrom();
    EXPECT_FALSE(read_file(std::string(curdir) + "/state/rb_novathesquirrel.sramstate").empty());

    ASSERT_EQ(loadrom(image.c_str()), 0);
    EXPECT_EQ(std::vector<u8>(nes->rom->sram, nes->rom->sram + nes->rom->sramsize), saved);
    unloadrom();
}
