// A real homebrew game through the whole machine: its title music comes out audible, tonal and unclipped,
// and the run's samples can be written as a WAV file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "machine/nes.hpp"
#include "platform/headless/headless.hpp"
#include "shell/vimbra.hpp"
#include "test_support.hpp"

namespace {

// Best normalised autocorrelation over lags for 30-800 Hz: close to 1 for a held note, low for noise.
double tonality(const std::vector<i16> &s, size_t start, size_t len) {
    std::vector<double> seg(s.begin() + static_cast<long>(start), s.begin() + static_cast<long>(start + len));
    double mean = 0;
    for (double v : seg) mean += v;
    mean /= static_cast<double>(len);
    double energy = 0;
    for (double &v : seg) {
        v -= mean;
        energy += v * v;
    }
    if (energy == 0) return 0;
    double best = 0;
    for (size_t lag = 20; lag < 530; lag++) {
        double c = 0;
        for (size_t i = 0; i + lag < len; i++) c += seg[i] * seg[i + lag];
        best = std::max(best, c / energy);
    }
    return best;
}

TEST(Music, HomebrewTitleMusicIsAudibleAndUnclipped) {
    test_fresh_home();
    vimbra_startup_headless();
    ASSERT_EQ(loadrom(shared_path("roms/nes/rb_lala.nes").c_str()), 0);
    headless_clear_samples();
    constexpr int frames = 240;
    for (int f = 0; f < frames; f++) ASSERT_EQ(nes_frame(), 0);
    const std::vector<i16> s = headless_samples();
    EXPECT_NEAR(static_cast<double>(s.size()), frames * 16000 / 60.0, 1.0);

    double sum = 0;
    int clipped = 0;
    for (i16 v : s) {
        sum += static_cast<double>(v) * v;
        if (v == 32767 || v == -32768) clipped++;
    }
    EXPECT_GT(std::sqrt(sum / static_cast<double>(s.size())), 1000.0);
    EXPECT_EQ(clipped, 0);
    // Notes, not noise: most quarter-second windows after the first second hold a clear pitch.
    int tonal = 0, windows = 0;
    for (size_t start = 16000; start + 1024 <= s.size(); start += 4000, windows++)
        if (tonality(s, start, 1024) > 0.6) tonal++;
    EXPECT_GE(tonal * 4, windows * 3) << tonal << " of " << windows;

    std::string wav = std::string(std::getenv("VIMBRA_HOME")) + "/run.wav";
    ASSERT_EQ(headless_writewav(wav.c_str()), 0);
    std::string bytes = read_file(wav);
    ASSERT_EQ(bytes.size(), 44 + 2 * s.size());
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(static_cast<u8>(bytes[24]) | static_cast<u8>(bytes[25]) << 8, 16000 & 0xFFFF);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    size_t mid = s.size() / 2;
    EXPECT_EQ(static_cast<i16>(static_cast<u8>(bytes[44 + 2 * mid]) | static_cast<u8>(bytes[45 + 2 * mid]) << 8),
              s[mid]);
    EXPECT_NE(headless_writewav((std::string(std::getenv("VIMBRA_HOME")) + "/no/such/dir.wav").c_str()), 0);

    test_stop_program();
    headless_clear_samples();
}

}  // namespace
