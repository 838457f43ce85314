// Real NSF files through the whole program with its own player: every file loads and shows its title, and the
// tunes that use only the console's sound unit come out audible and unclipped; another song sounds different.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cart/rom.hpp"
#include "machine/nes.hpp"
#include "platform/headless/headless.hpp"
#include "platform/input.hpp"
#include "shell/config.hpp"
#include "shell/vimbra.hpp"
#include "test_support.hpp"

namespace {

struct NsfMusic : ::testing::Test {
    void SetUp() override {
        test_fresh_home();
        vimbra_startup_headless();
    }
    void TearDown() override {
        std::memset(joykeys, 0, sizeof(joykeys));
        vimbra_shutdown();
        headless_clear_samples();
    }
    // Runs `frames` frames with the joypad-1 slots in `presses` held on the frames given; the samples made.
    std::vector<i16> run(const std::string &image, int frames, const std::vector<std::pair<int, int>> &presses) {
        EXPECT_EQ(loadrom(shared_path("roms/nsf/" + image).c_str()), 0) << image;
        headless_clear_samples();
        for (int f = 0; f < frames; f++) {
            for (auto [frame, slot] : presses) joykeys[config.joypadkeys[0][slot]] = frame == f;
            EXPECT_EQ(nes_frame(), 0) << image;
        }
        return headless_samples();
    }
    // The first nametable as text: the player's tiles are character codes.
    std::string screen() {
        std::string text;
        for (int row = 0; row < 30; row++, text += '\n')
            for (int col = 0; col < 32; col++) {
                const u8 t = nes->nametables[0][row * 32 + col];
                text += t >= 32 && t < 127 ? static_cast<char>(t) : ' ';
            }
        return text;
    }
};

constexpr int A = 0, RIGHT = 7;

TEST_F(NsfMusic, EveryFileLoadsAndShowsItsTitle) {
    int seen = 0;
    for (const auto &entry : std::filesystem::directory_iterator(shared_path("roms/nsf"))) {
        const std::string name = entry.path().filename().string();
        run(name, 10, {});
        char title[33] = {};
        std::memcpy(title, nes->rom->nsfheader + 0x0E, 28);
        EXPECT_NE(screen().find(title), std::string::npos) << name << "\n" << screen();
        EXPECT_NE(screen().find("song 1 / "), std::string::npos) << name;
        seen++;
    }
    EXPECT_GE(seen, 15);
}

TEST_F(NsfMusic, ConsoleOnlyTunesAreAudibleAndUnclipped) {
    struct tune_case_t {
        const char *image;
        bool second;  // the first song is silence, so the second is played
        double minrms;
    };
    const tune_case_t cases[] = {
        {"db_apu.nsf", false, 1500},         {"dnsf2_enginetest3.nsf", true, 1500},
        {"nsf_init_y.nsf", false, 1000},     {"nesdoug_SoundFx.nsf", false, 120},
        {"nsf2_init_play.nsf", false, 1000}, {"nsf2_init_no_play.nsf", false, 1000},
    };
    for (const tune_case_t &c : cases) {
        std::vector<std::pair<int, int>> presses = {{10, A}};
        if (c.second) presses.push_back({5, RIGHT});
        const std::vector<i16> s = run(c.image, 900, presses);
        // Samples follow the CPU clock, so a run's count may differ from the nominal one by a few.
        ASSERT_NEAR(static_cast<double>(s.size()), 900 * 16000 / 60.0, 8) << c.image;
        double sum = 0;
        int peak = 0, clipped = 0;
        for (i16 v : s) {
            sum += static_cast<double>(v) * v;
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            if (v == 32767 || v == -32768) clipped++;
        }
        EXPECT_GT(std::sqrt(sum / static_cast<double>(s.size())), c.minrms) << c.image;
        EXPECT_GT(peak, 1000) << c.image;
        EXPECT_LT(peak, 30000) << c.image;
        EXPECT_EQ(clipped, 0) << c.image;
        EXPECT_NE(screen().find("playing"), std::string::npos) << c.image;
        EXPECT_NE(screen().find("00:14"), std::string::npos) << c.image << "\n" << screen();
    }
}

TEST_F(NsfMusic, RightThenAPlaysTheSecondSong) {
    for (const char *image : {"nesdoug_SoundFx.nsf", "dnsf2_enginetest3.nsf"}) {
        const std::vector<i16> first = run(image, 300, {{10, A}});
        ASSERT_NE(screen().find("song 1 / "), std::string::npos) << image;
        const std::vector<i16> second = run(image, 300, {{5, RIGHT}, {10, A}});
        EXPECT_NE(screen().find("song 2 / "), std::string::npos) << image << "\n" << screen();
        EXPECT_NE(first, second) << image;
    }
}

}  // namespace
