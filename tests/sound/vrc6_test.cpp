// VRC6 sound driven directly: pitch of pulses and sawtooth, duty, volume, the sawtooth's accumulator, and
// the frequency-control register.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "sound/chip_support.hpp"
#include "sound/s_VRC6.hpp"

namespace {

using writes_t = std::initializer_list<std::pair<u32, u8>>;

void fresh(writes_t w) {
    VRC6sound_Load();
    VRC6sound_Reset();
    for (auto [a, v] : w) VRC6sound_Write(a, v);
}

std::vector<double> play(int n) {
    return render([](int c) { return static_cast<double>(VRC6sound_Get(c)); }, n);
}

TEST(Vrc6, PitchOfEachChannel) {
    struct Case {
        const char *name;
        writes_t writes;
        double hz;
    };
    const Case cases[] = {
        {"pulse 1, P=$1FF", {{0x9000, 0x7F}, {0x9001, 0xFF}, {0x9002, 0x81}}, CPU_HZ / (16 * 512)},
        {"pulse 2, P=$0FD", {{0xA000, 0x7F}, {0xA001, 0xFD}, {0xA002, 0x80}}, CPU_HZ / (16 * 254)},
        {"sawtooth, P=$200", {{0xB000, 0x2A}, {0xB001, 0x00}, {0xB002, 0x82}}, CPU_HZ / (14 * 513)},
        {"pulse 1, 16x faster", {{0x9003, 0x02}, {0x9000, 0x7F}, {0x9001, 0x00}, {0x9002, 0x8F}}, CPU_HZ / (16 * 241)},
        {"sawtooth, 16x faster", {{0x9003, 0x02}, {0xB000, 0x2A}, {0xB001, 0x00}, {0xB002, 0x8F}}, CPU_HZ / (14 * 241)},
    };
    for (const Case &c : cases) {
        fresh(c.writes);
        EXPECT_NEAR(frequency(play(16000)), c.hz, c.hz * 0.01) << c.name;
    }
}

// One cycle per call reads the output itself; duty D is high for D + 1 of 16 steps.
TEST(Vrc6, DutyAndVolume) {
    for (int duty : {0, 3, 7}) {
        fresh({{0x9000, static_cast<u8>(duty << 4 | 15)}, {0x9001, 9}, {0x9002, 0x80}});
        int high = 0;
        for (int i = 0; i < 16 * 10 * 4; i++) high += VRC6sound_Get(1) != 0;
        EXPECT_EQ(high, (duty + 1) * 10 * 4) << "duty " << duty;
    }
    // The constant mode gives the volume all the time: one APU pulse step (512) per volume step, inverted.
    for (int v : {1, 8, 15}) {
        fresh({{0x9000, static_cast<u8>(0x80 | v)}, {0x9002, 0x80}});
        EXPECT_EQ(VRC6sound_Get(112), -512 * v);
    }
    fresh({{0x9000, 0x8F}, {0x9002, 0x00}});
    EXPECT_EQ(VRC6sound_Get(112), 0) << "disabled";
}

TEST(Vrc6, SawtoothAccumulatorSequence) {
    fresh({{0xB000, 42}, {0xB001, 9}, {0xB002, 0x80}});
    VRC6sound_Get(1);  // the first step after reset
    const int expect[] = {0, 42, 42, 84, 84, 126, 126, 168, 168, 210, 210, 252, 252, 0, 0, 42};
    for (int e : expect) {
        EXPECT_EQ(VRC6sound.saw.accumulator, e) << "step " << static_cast<int>(VRC6sound.saw.step);
        VRC6sound_Get(10);
    }
    // At 252 the output is the accumulator's top five bits, 31.
    fresh({{0xB000, 42}, {0xB001, 0xFF}, {0xB002, 0x8F}});
    VRC6sound.saw.accumulator = 252;
    EXPECT_EQ(VRC6sound_Get(0), -512 * 31);
    // Disabling clears the accumulator.
    VRC6sound_Write(0xB002, 0x0F);
    EXPECT_EQ(VRC6sound.saw.accumulator, 0);
}

TEST(Vrc6, DisableRestartsThePulseAndHaltFreezes) {
    fresh({{0x9000, 0x3F}, {0x9001, 9}, {0x9002, 0x80}});
    VRC6sound_Get(55);
    EXPECT_NE(VRC6sound.pulse[0].step, 0);
    VRC6sound_Write(0x9002, 0x00);
    EXPECT_EQ(VRC6sound.pulse[0].step, 0);
    VRC6sound_Write(0x9002, 0x80);
    VRC6sound_Write(0x9003, 0x01);
    const vrc6pulse_t before = VRC6sound.pulse[0];
    VRC6sound_Get(1000);
    EXPECT_EQ(VRC6sound.pulse[0].step, before.step);
    EXPECT_EQ(VRC6sound.pulse[0].countdown, before.countdown);
}

}  // namespace
