// Sunsoft 5B sound driven directly: tone pitch without the +1, the logarithmic volume, the mixer, noise
// and the envelope shapes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "sound/chip_support.hpp"
#include "sound/s_FME7.hpp"

namespace {

using regs_t = std::initializer_list<std::pair<u8, u8>>;

void fresh(regs_t regs) {
    FME7sound_Load();
    FME7sound_Reset();
    for (auto [r, v] : regs) {
        FME7sound_Write(0xC000, r);
        FME7sound_Write(0xE000, v);
    }
}

std::vector<double> play(int n) {
    return render([](int c) { return static_cast<double>(FME7sound_Get(c)); }, n);
}

// f = CPU / (32 * P); 0 plays as 1.
TEST(Fme7, TonePitch) {
    for (int p : {254, 1000, 63}) {
        fresh({{0, static_cast<u8>(p)}, {1, static_cast<u8>(p >> 8)}, {7, 0x3E}, {8, 15}});
        const double hz = CPU_HZ / (32.0 * p);
        EXPECT_NEAR(frequency(play(16000)), hz, hz * 0.01) << p;
    }
    fresh({{2, 0}, {3, 0}, {7, 0x3D}, {9, 15}});
    const std::vector<double> zero = render([](int) { return static_cast<double>(FME7sound_Get(16)); }, 64);
    fresh({{2, 1}, {3, 0}, {7, 0x3D}, {9, 15}});
    const std::vector<double> one = render([](int) { return static_cast<double>(FME7sound_Get(16)); }, 64);
    EXPECT_EQ(zero, one);
}

// 3 dB per volume step; volume 0 is silent.
TEST(Fme7, LogarithmicVolume) {
    auto level = [](int v) {
        fresh({{7, 0x3F}, {10, static_cast<u8>(v)}});  // tone and noise off: the channel holds its level
        return static_cast<double>(FME7sound_Get(112));
    };
    const double full = level(15);
    for (int v : {14, 12, 8, 1}) EXPECT_NEAR(20 * std::log10(level(v) / full), -3.0 * (15 - v), 0.3) << v;
    EXPECT_EQ(level(0), 0);
}

TEST(Fme7, MixerAndNoise) {
    // Tone and noise both disabled: all three channels give a constant level.
    fresh({{7, 0x3F}, {8, 12}, {9, 12}, {10, 12}});
    EXPECT_NEAR(FME7sound_Get(112), 3 * fme7_dac[25], 16);
    // Tone off, noise on: a new random bit every 32 * P cycles; a longer period changes level less often.
    auto changes = [](u8 period) {
        fresh({{6, period}, {7, 0x37}, {8, 15}});
        int n = 0;
        i32 last = FME7sound_Get(0);
        for (int i = 0; i < 20000; i++) {
            const i32 v = FME7sound_Get(16);
            n += v != last;
            last = v;
        }
        return n;
    };
    const int fast = changes(1), slow = changes(16);
    EXPECT_GT(fast, 2000);  // about one change every 2 bits of 32 cycles
    EXPECT_NEAR(static_cast<double>(fast) / slow, 16.0, 3.0);
    // Register selects with bits 4-7 set take no data.
    fresh({{8, 5}});
    FME7sound_Write(0xC000, 0x18);
    FME7sound_Write(0xE000, 9);
    EXPECT_EQ(FME7sound.regs[8], 5);
}

// The envelope's level as the chip's saved state gives it (an envelope nobody hears steps when looked at).
int envlevel() {
    std::array<u8, 384> b{};
    payload_t p = payload_open_sized(1, b.data(), static_cast<int>(b.size()));
    FME7sound_State(p);
    return FME7sound.envlevel;
}

// The envelope's level at each of its steps (period 1: one step per 16 cycles), by shape.
TEST(Fme7, EnvelopeShapes) {
    std::vector<int> fall, rise;
    for (int i = 31; i >= 0; i--) fall.push_back(i);
    for (int i = 0; i < 32; i++) rise.push_back(i);
    auto cat = [](std::initializer_list<std::vector<int>> parts) {
        std::vector<int> out;
        for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const std::vector<int> zeros(32, 0), highs(32, 31);
    struct Case {
        u8 shape;
        std::vector<int> levels;
    };
    const Case cases[] = {
        {0x00, cat({fall, zeros})}, {0x04, cat({rise, zeros})}, {0x08, cat({fall, fall})}, {0x09, cat({fall, zeros})},
        {0x0A, cat({fall, rise})},  {0x0B, cat({fall, highs})}, {0x0C, cat({rise, rise})}, {0x0D, cat({rise, highs})},
        {0x0E, cat({rise, fall})},  {0x0F, cat({rise, zeros})},
    };
    for (const Case &c : cases) {
        fresh({{11, 1}, {12, 0}, {13, c.shape}});
        std::vector<int> got;
        for (size_t i = 0; i < c.levels.size(); i++) {
            got.push_back(envlevel());
            FME7sound_Get(16);
        }
        EXPECT_EQ(got, c.levels) << "shape " << static_cast<int>(c.shape);
    }
    // A channel in envelope mode follows it: level 31 plays as volume 15.
    fresh({{7, 0x3F}, {8, 0x10}, {11, 0}, {12, 0x10}, {13, 0x0D}});
    for (int i = 0; i < 32 * 0x1000 / 16 + 300; i++) FME7sound_Get(16 * 16);
    EXPECT_EQ(FME7sound_Get(0), fme7_dac[31]);
}

}  // namespace
