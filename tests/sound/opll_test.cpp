// The FM core driven directly: pitch of an F-number and block, the envelope's states and attack curve,
// instrument selection, and feedback brightening the tone.
#include "sound/opll.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "cart/chips/payload.hpp"
#include "sound/chip_support.hpp"

namespace {

using regs_t = std::initializer_list<std::pair<u8, u8>>;

struct Core {
    opll_t *o;
    explicit Core(u32 rate, u32 clock = 3579545) : o(opll_create(clock, rate)) {}
    ~Core() { opll_delete(o); }
    void write(regs_t regs) const {
        for (auto [r, v] : regs) opll_write(o, r, v);
    }
    std::vector<double> play(int n) const {
        std::vector<double> s(static_cast<size_t>(n));
        for (double &v : s) v = opll_calc(o);
        return s;
    }
};

// A bare carrier: the modulator silenced by its total level, instant attack, no decay, sustained.
constexpr u8 SINE[8] = {0x21, 0x21, 0x3F, 0x00, 0xF0, 0xF0, 0x0F, 0x0F};

void custom(const Core &c, const u8 *patch) {
    for (u8 r = 0; r < 8; r++) opll_write(c.o, r, patch[r]);
}

// f = 49716 * F * multiplier * 2^block / 2^19, at the output rate the core was created for.
TEST(Opll, PitchOfFnumberAndBlock) {
    struct Case {
        u32 fnum, block, mult;
    };
    for (Case k : {Case{290, 4, 1}, Case{290, 4, 2}, Case{400, 2, 1}, Case{172, 5, 1}, Case{300, 3, 0}}) {
        Core c(16000);
        u8 patch[8];
        std::copy(SINE, SINE + 8, patch);
        patch[1] = static_cast<u8>(0x20 | k.mult);
        custom(c, patch);
        c.write({{0x10, static_cast<u8>(k.fnum)},
                 {0x30, 0x00},
                 {0x20, static_cast<u8>(0x10 | k.block << 1 | k.fnum >> 8)}});
        const double mult = k.mult == 0 ? 0.5 : k.mult;
        const double hz = 3579545.0 / 72 * k.fnum * mult * std::pow(2.0, k.block) / 524288.0;
        EXPECT_NEAR(frequency(c.play(16000)), hz, hz * 0.01) << k.fnum << " " << k.block << " " << k.mult;
    }
}

// At the chip's own rate one calc is one envelope step: damp to silence, the attack's curve
// L = L - L/16 - 1 at rate 48, decay to the sustain level, and release at key off.
TEST(Opll, EnvelopeShape) {
    Core c(49716, 49716 * 72);
    // Attack 12 (rate 48 at block 0), decay 15, sustain level 2 (16 units), release 15; sustained type.
    const u8 patch[8] = {0x21, 0x21, 0x3F, 0x00, 0xCF, 0xCF, 0x2F, 0x2F};
    custom(c, patch);
    c.write({{0x10, 0x80}, {0x30, 0x00}, {0x20, 0x10}});
    const opll_op_t &car = c.o->ch[0].op[1];
    EXPECT_EQ(car.egstate, EG_DAMP);
    c.play(1);
    EXPECT_EQ(car.egstate, EG_ATTACK) << "damping ends at once from silence";
    std::vector<int> levels;
    while (car.egstate == EG_ATTACK && levels.size() < 100) {
        levels.push_back(car.eglevel);
        c.play(1);
    }
    const std::vector<int> start = {127, 119, 111, 104, 97, 90, 84, 78, 73, 68, 63, 59, 55};
    ASSERT_GT(levels.size(), start.size());
    EXPECT_EQ(std::vector<int>(levels.begin(), levels.begin() + 13), start);
    EXPECT_EQ(car.eglevel, 0);
    EXPECT_EQ(car.egstate, EG_DECAY);
    for (int i = 0; i < 200 && car.egstate == EG_DECAY; i++) c.play(1);
    EXPECT_EQ(car.egstate, EG_SUSTAIN);
    EXPECT_EQ(car.eglevel, 16);
    c.play(1000);
    EXPECT_EQ(car.eglevel, 16) << "sustained type holds";
    c.write({{0x20, 0x00}});
    EXPECT_EQ(car.egstate, EG_RELEASE);
    EXPECT_EQ(c.o->ch[0].op[0].egstate, EG_SUSTAIN) << "the modulator does not release";
    c.play(200);
    EXPECT_EQ(car.eglevel, 127);
    EXPECT_EQ(c.play(10), std::vector<double>(10, 0.0));
}

TEST(Opll, InstrumentSelection) {
    Core c(16000);
    for (u8 inst = 1; inst <= 15; inst++) {
        c.write({{0x33, static_cast<u8>(inst << 4)}});
        EXPECT_EQ(c.o->ch[3].patch, opll_vrc7_patches[inst - 1]);
    }
    c.write({{0x33, 0x00}});
    EXPECT_EQ(c.o->ch[3].patch, c.o->regs);
    // The dumped ROM, not the older estimate: instrument 1 starts 03 21 05 06 E8.
    EXPECT_EQ(opll_vrc7_patches[0][2], 0x05);
    EXPECT_EQ(opll_vrc7_patches[0][4], 0xE8);
    // Different instruments sound different.
    auto tone = [](u8 inst) {
        Core k(16000);
        k.write({{0x10, 0x22}, {0x30, static_cast<u8>(inst << 4)}, {0x20, 0x19}});
        return k.play(4000);
    };
    EXPECT_NE(tone(1), tone(3));
    EXPECT_GT(rms(tone(3)), 10);
}

// Energy in harmonics 2-12 over the fundamental's, by a DFT at the note's harmonics.
double overtones(const std::vector<double> &s, double f0) {
    auto energy = [&](int k) {
        double re = 0, im = 0;
        for (size_t i = 0; i < s.size(); i++) {
            const double w = 2 * M_PI * k * f0 * static_cast<double>(i) / RATE;
            re += s[i] * std::cos(w);
            im += s[i] * std::sin(w);
        }
        return re * re + im * im;
    };
    double high = 0;
    for (int k = 2; k <= 12; k++) high += energy(k);
    return high / energy(1);
}

// The modulator's own wave, taken from its output history: a sine without feedback, turning towards a
// sawtooth as the feedback rises.
TEST(Opll, FeedbackChangesTheSpectrum) {
    std::vector<double> o;
    for (u8 fb : {0, 4, 6, 7}) {
        Core c(16000);
        u8 patch[8] = {0x21, 0x21, 0x00, fb, 0xF0, 0xF0, 0x0F, 0x0F};
        custom(c, patch);
        c.write({{0x10, 0x90}, {0x30, 0x00}, {0x20, 0x14}});
        c.play(1000);
        std::vector<double> wave(16000);
        for (double &v : wave) {
            opll_calc(c.o);
            v = c.o->ch[0].op[0].out[0];
        }
        o.push_back(overtones(wave, 3579545.0 / 72 * 0x90 * 4 / 524288.0));
    }
    EXPECT_LT(o[0], 0.001);
    EXPECT_GT(o[1], 0.01);
    EXPECT_GT(o[2], o[1] * 1.2);
    EXPECT_GT(o[3], o[2]);
}

// The test register $0F: bit 2 holds the phases at 0 (silence), bit 0 makes a released note heard at full
// level, bit 1 holds the vibrato at its start; the audio reset clears the registers and silences the notes.
TEST(Opll, TestRegisterAndAudioReset) {
    auto note = [](const Core &c) {
        custom(c, SINE);
        c.write({{0x10, 0x22}, {0x30, 0x00}, {0x20, 0x19}});
        c.play(400);
    };
    Core c(16000);
    note(c);
    EXPECT_GT(rms(c.play(1000)), 50);
    c.write({{0x0F, 0x04}});
    EXPECT_LT(rms(c.play(1000)), 1);
    c.write({{0x0F, 0x00}});
    EXPECT_GT(rms(c.play(1000)), 50);
    c.write({{0x20, 0x09}});  // key off: the release leaves the carrier silent
    c.play(4000);
    EXPECT_EQ(c.o->ch[0].op[1].eglevel, 127);
    EXPECT_LT(rms(c.play(1000)), 1);
    c.write({{0x0F, 0x01}});
    EXPECT_GT(rms(c.play(1000)), 50) << "envelopes heard at full level";
    EXPECT_EQ(c.o->ch[0].op[1].eglevel, 127) << "while they keep running";
    // Vibrato held: a note with the vibrato bit keeps one pitch over several vibrato cycles.
    Core v(16000);
    u8 vib[8];
    std::copy(SINE, SINE + 8, vib);
    vib[1] |= 0x40;
    custom(v, vib);
    v.write({{0x0F, 0x02}, {0x10, 0xF0}, {0x30, 0x00}, {0x20, 0x19}});
    v.play(400);
    const double a = frequency(v.play(1300)), b = frequency(v.play(1300));
    EXPECT_NEAR(a, b, a * 0.0005);
    v.write({{0x0F, 0x00}});
    const double c1 = frequency(v.play(1300)), c2 = frequency(v.play(1300));
    EXPECT_GT(std::abs(c1 - c2), a * 0.001) << "the vibrato runs again";
    // The audio reset: every register cleared and the note gone.
    opll_audioreset(c.o);
    EXPECT_EQ(c.o->regs[0x20], 0);
    EXPECT_EQ(c.o->regs[0x0F], 0);
    EXPECT_LT(rms(c.play(1000)), 1);
}

// The block runner against one calc per sample: at each rate, programs of writes between runs of varied
// lengths give the same samples and leave the same state (phases, envelopes, LFOs). The programs cover
// feedback, tremolo and vibrato patches, percussive and sustained envelopes, key on/off mid-note, a
// custom patch rewritten while it plays and the test register.
TEST(Opll, RunMatchesCalc) {
    auto state = [](opll_t *o) {
        std::vector<u8> b(512);
        payload_t p = payload_open_sized(1, b.data(), static_cast<int>(b.size()));
        opll_state(o, p);
        return b;
    };
    const std::vector<std::vector<std::pair<u8, u8>>> programs = {
        {{0x10, 0x22},
         {0x30, 0x10},
         {0x20, 0x19},
         {0x11, 0x90},
         {0x31, 0xA3},
         {0x21, 0x17},
         {0x12, 0xF0},
         {0x32, 0xB0},
         {0x22, 0x1B},
         {0x13, 0x40},
         {0x33, 0x30},
         {0x23, 0x35}},
        {{0x00, 0xE1},
         {0x01, 0xC1},
         {0x02, 0x05},
         {0x03, 0x07},
         {0x04, 0xF4},
         {0x05, 0xC2},
         {0x06, 0x24},
         {0x07, 0x36},
         {0x14, 0x80},
         {0x34, 0x02},
         {0x24, 0x1D},
         {0x15, 0x55},
         {0x35, 0x65},
         {0x25, 0x12}},
        {{0x20, 0x09}, {0x21, 0x07}, {0x04, 0x84}, {0x07, 0x3F}, {0x25, 0x02}},
        {{0x0F, 0x01}, {0x20, 0x19}},
        {{0x0F, 0x00}, {0x30, 0xF0}, {0x20, 0x39}, {0x10, 0x01}},
    };
    const u32 runs[] = {1, 7, 64, 3, 100, 2, 31, 250};
    for (u32 rate : {8000u, 16000u, 49716u}) {
        Core a(rate), b(rate);
        size_t at = 0;
        for (const auto &program : programs) {
            for (auto [r, v] : program) {
                opll_write(a.o, r, v);
                opll_write(b.o, r, v);
            }
            for (u32 n : runs) {
                std::vector<i16> fast(n);
                opll_run(a.o, fast.data(), n);
                for (u32 i = 0; i < n; i++, at++) ASSERT_EQ(fast[i], opll_calc(b.o)) << rate << " Hz, sample " << at;
                const std::vector<u8> sa = state(a.o), sb = state(b.o);
                const auto diff = std::mismatch(sa.begin(), sa.end(), sb.begin());
                ASSERT_EQ(diff.first, sa.end())
                    << rate << " Hz, state after sample " << at << " differs at byte " << (diff.first - sa.begin());
            }
        }
    }
}

}  // namespace
