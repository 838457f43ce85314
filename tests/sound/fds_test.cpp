// The disk system's sound driven directly: wave RAM access, pitch, the modulator's table and pitch
// formula, and the envelopes.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "sound/chip_support.hpp"
#include "sound/s_FDS.hpp"

namespace {

using writes_t = std::initializer_list<std::pair<u32, u8>>;

void fresh(writes_t w) {
    FDSsound_Load();
    FDSsound_Reset();
    for (auto [a, v] : w) FDSsound_Write(a, v);
}

// A sine-like wave written with the RAM open, then closed again.
void sine_wave() {
    FDSsound_Write(0x4089, 0x80);
    for (int i = 0; i < 64; i++)
        FDSsound_Write(0x4040 + i, static_cast<u8>(32 + std::lround(31 * std::sin(i * 2 * M_PI / 64))));
    FDSsound_Write(0x4089, 0x00);
}

std::vector<double> play(int n) {
    return render([](int c) { return static_cast<double>(FDSsound_Get(c)); }, n);
}

TEST(Fds, WaveRamOpensWithBit7Of4089) {
    fresh({});
    FDSsound_Write(0x4089, 0x00);
    const u8 before = FDSsound.wave[5];
    FDSsound_Write(0x4045, 0x21);
    EXPECT_EQ(FDSsound.wave[5], before) << "written while closed";
    FDSsound_Write(0x4089, 0x80);
    FDSsound_Write(0x4045, 0x21);
    EXPECT_EQ(FDSsound.wave[5], 0x21);
    EXPECT_EQ(FDSsound_Read(0x4045), 0x61);  // bits 7-6 read as 01
    // Closed, every address reads the sample at the play position.
    FDSsound_Write(0x4089, 0x00);
    FDSsound.waveacc = 5u << 18;
    EXPECT_EQ(FDSsound_Read(0x4070), 0x61);
}

// f = CPU * P / (16 * 4096 * 64) without modulation.
TEST(Fds, WavePitch) {
    for (u32 p : {1031u, 300u, 2500u}) {
        fresh({{0x4080, 0xA0}, {0x4087, 0x80}});
        sine_wave();
        FDSsound_Write(0x4082, static_cast<u8>(p));
        FDSsound_Write(0x4083, static_cast<u8>(p >> 8));
        const double hz = CPU_HZ * p / (16.0 * 4096 * 64);
        EXPECT_NEAR(frequency(play(16000)), hz, hz * 0.01) << p;
    }
}

TEST(Fds, ModulatorTableAndPitchFormula) {
    // Table entries go in only while $4087 bit 7 halts the modulator, each at the next of 32 positions.
    fresh({{0x4087, 0x80}});
    const u8 entries[] = {1, 1, 2, 3, 7, 5, 4, 6};
    for (u8 e : entries) FDSsound_Write(0x4088, e);
    for (int i = 0; i < 8; i++) EXPECT_EQ(FDSsound.modtable[i], entries[i]);
    // Running at bit 6's one step per 16 cycles, each entry acts twice: +1 +1 +1 +1 +2 +2 +4 +4 -1 -1 -4 -4
    // reset reset -2 -2.
    FDSsound_Write(0x4085, 0);
    FDSsound_Write(0x4087, 0x40);
    FDSsound.modacc = 0;
    const int expect[] = {1, 2, 3, 4, 6, 8, 12, 16, 15, 14, 10, 6, 0, 0, -2, -4};
    for (int e : expect) {
        FDSsound_Get(16);
        EXPECT_EQ(FDSsound.counter, e);
    }
    // The counter wraps within 7 bits.
    FDSsound_Write(0x4085, 0x3F);
    EXPECT_EQ(FDSsound.counter, 63);
    FDSsound_Write(0x4085, 0x40);
    EXPECT_EQ(FDSsound.counter, -64);
    // Pitch = P * (((counter * gain rounded up when not whole) + 1024) >> 4 & 255).
    struct Case {
        i8 counter;
        u8 gain;
        u32 p;
    };
    for (Case c :
         {Case{0, 0, 64}, Case{10, 16, 74}, Case{-5, 3, 63}, Case{3, 5, 66}, Case{63, 32, 190}, Case{-64, 32, 192}}) {
        fresh({{0x4082, 0x00}, {0x4083, 0x01}, {0x4084, static_cast<u8>(0x80 | c.gain)}});
        FDSsound.counter = c.counter;
        EXPECT_EQ(FDSsound_Pitch(), 256 * c.p) << static_cast<int>(c.counter) << " " << static_cast<int>(c.gain);
    }
}

// A step every 8 * (speed + 1) * ($408A + 1) cycles; the gain heard stops at 32.
TEST(Fds, Envelopes) {
    fresh({{0x408A, 0x01}, {0x4080, 0x42}, {0x4082, 0x10}, {0x4083, 0x00}});
    const int step = 8 * 3 * 2;
    FDSsound_Get(step * 10);
    EXPECT_EQ(FDSsound.vol.gain, 10);
    FDSsound_Get(step * 40);
    EXPECT_EQ(FDSsound.vol.gain, 32) << "increase stops at 32";
    FDSsound_Write(0x4080, 0x02);  // decrease
    FDSsound_Get(step * 5);
    EXPECT_EQ(FDSsound.vol.gain, 27);
    FDSsound_Write(0x4083, 0x40);  // envelopes halted
    FDSsound_Get(step * 5);
    EXPECT_EQ(FDSsound.vol.gain, 27);
    FDSsound_Write(0x4083, 0x00);
    FDSsound_Write(0x408A, 0x00);  // speed 0 stops them too
    FDSsound_Get(step * 5);
    EXPECT_EQ(FDSsound.vol.gain, 27);
    // Gains above 32 set directly play as 32.
    auto level = [](u8 gain) {
        fresh({{0x4080, static_cast<u8>(0x80 | gain)}, {0x4089, 0x80}, {0x4040, 63}, {0x4089, 0}, {0x4083, 0x08}});
        FDSsound_Get(4096);            // the wave passes position 0, where a new gain is taken
        FDSsound_Write(0x4083, 0x80);  // halted at position 0
        for (int i = 0; i < 200; i++) FDSsound_Get(112);
        return FDSsound_Get(112);
    };
    EXPECT_EQ(level(40), level(32));
    EXPECT_GT(level(32), level(16));
}

// $4023 bit 1 clear: the registers ignore writes and the channel falls silent; set again, it plays.
TEST(Fds, SoundEnableOf4023) {
    fresh({});
    sine_wave();
    FDSsound_Enable(false);
    for (auto [a, v] : {std::pair<u32, u8>{0x4080, 0xA0}, {0x4082, 0x00}, {0x4083, 0x04}}) FDSsound_Write(a, v);
    EXPECT_EQ(FDSsound.regs[0], 0x80) << "the volume written while off";
    EXPECT_EQ(FDSsound.regs[3], 0x80) << "the wave started while off";
    FDSsound_Enable(true);
    for (auto [a, v] : {std::pair<u32, u8>{0x4080, 0xA0}, {0x4082, 0x00}, {0x4083, 0x04}}) FDSsound_Write(a, v);
    const double on = rms(play(4000));
    EXPECT_GT(on, 1000);
    // Turned off mid-note: the board's filter lets the level fall to nothing, and the wave stands still.
    FDSsound_Enable(false);
    play(400);
    const u32 pos = FDSsound.waveacc;
    EXPECT_LT(rms(play(2000)), on / 1000);
    EXPECT_EQ(FDSsound.waveacc, pos);
    // NSF players never write $4023: a freshly loaded chip answers.
    fresh({{0x4080, 0xA0}});
    EXPECT_EQ(FDSsound.regs[0], 0xA0);
}

}  // namespace
