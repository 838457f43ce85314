// The chips' fast paths (counters jumped to the next event, spans without an event skipped) held to their
// tick-by-tick twins: from the same state, each span gives the same output and leaves the same state, and
// a long run of spans gives the same outputs and ends in the same state.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "sound/s_FDS.hpp"
#include "sound/s_FME7.hpp"
#include "sound/s_MMC5.hpp"
#include "sound/s_N106.hpp"
#include "sound/s_VRC6.hpp"
#include "sound/s_VRC7.hpp"

namespace {

using state_t = std::array<u8, 384>;

state_t save(void (*state)(payload_t &)) {
    state_t s{};
    payload_t p = payload_open_sized(1, s.data(), static_cast<int>(s.size()));
    state(p);
    return s;
}

void load(void (*state)(payload_t &), state_t s) {
    payload_t p = payload_open_sized(0, s.data(), static_cast<int>(s.size()));
    state(p);
}

// Spans as the sound unit gives them, and shorter and longer ones, in a fixed pseudo-random order.
constexpr int SPANS[] = {111, 112, 1, 15, 16, 17, 112, 111, 300, 2000, 31, 112, 111, 112, 5, 240, 112, 111};

// Runs `steps` spans through the fast Get and, from the same state, through the twin; `compare_state`
// also holds the state after each span to the twin's.
void hold_to_twin(const char *name, i32 (*fast)(int), i32 (*twin)(int), void (*state)(payload_t &), int steps,
                  bool compare_state = true) {
    for (int i = 0; i < steps; i++) {
        const int span = SPANS[i % std::size(SPANS)];
        const state_t before = save(state);
        const i32 a = fast(span);
        const state_t after = save(state);
        load(state, before);
        const i32 b = twin(span);
        ASSERT_EQ(a, b) << name << " span " << i << " of " << span << " cycles";
        if (compare_state) {
            const state_t twinstate = save(state);
            const auto diff = std::mismatch(after.begin(), after.end(), twinstate.begin());
            ASSERT_EQ(diff.first, after.end())
                << name << " state after span " << i << " differs at byte " << (diff.first - after.begin());
        }
    }
}

// Plays the same (`play` given a Get, its outputs) through the fast Get and, from the same start, through
// the twin: the same outputs, and the same state at the end. Unlike hold_to_twin, the fast path keeps what
// it has worked out from one span to the next, as it does in play.
template <typename Play>
void play_beside_twin(const char *name, i32 (*fast)(int), i32 (*twin)(int), void (*state)(payload_t &), Play play) {
    const state_t start = save(state);
    const std::vector<i32> a = play(fast);
    const state_t end = save(state);
    load(state, start);
    const std::vector<i32> b = play(twin);
    const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
    ASSERT_EQ(diff.first, a.end()) << name << " span " << (diff.first - a.begin());
    EXPECT_EQ(end, save(state)) << name << " state after " << a.size() << " spans";
}

// `steps` spans, nothing else.
void run_beside_twin(const char *name, i32 (*fast)(int), i32 (*twin)(int), void (*state)(payload_t &), int steps) {
    play_beside_twin(name, fast, twin, state, [steps](i32 (*get)(int)) {
        std::vector<i32> out;
        for (int i = 0; i < steps; i++) out.push_back(get(SPANS[i % std::size(SPANS)]));
        return out;
    });
}

void n163_poke(u8 a, u8 v) {
    N106sound_Write(0xF800, a);
    N106sound_Write(0x4800, v);
}

TEST(Twins, Fme7) {
    using regs_t = std::initializer_list<std::pair<u8, u8>>;
    const regs_t programs[] = {
        // Three tones, noise on A, an envelope on C repeating.
        {{0, 200}, {2, 150}, {4, 100}, {6, 7}, {7, 0x30}, {8, 12}, {9, 0x10}, {10, 0x10}, {11, 0x80}, {13, 0x0E}},
        // Ultrasonic tones (periods 0 and 1), fastest noise, envelope falling once and holding.
        {{0, 0}, {2, 1}, {3, 0}, {4, 3}, {6, 0}, {7, 0x00}, {8, 15}, {9, 15}, {10, 0x10}, {11, 1}, {13, 0x09}},
        // Long periods, envelope rising once then holding at the top.
        {{1, 15}, {3, 8}, {5, 2}, {6, 31}, {7, 0x38}, {8, 0x10}, {12, 2}, {13, 0x0D}},
        // Tone and noise together on A, noise alone on B, neither on C (a constant level): A and C follow a
        // triangle envelope, so its steps are heard on A only while both its tone and noise are high.
        {{0, 50}, {2, 37}, {4, 0}, {5, 1}, {6, 3}, {7, 0x26}, {8, 0x10}, {9, 9}, {10, 0x10}, {11, 40}, {13, 0x0A}},
        // The same with C silent: the envelope's steps only reach A.
        {{0, 50}, {6, 3}, {7, 0x26}, {8, 0x10}, {9, 9}, {11, 40}, {13, 0x0A}},
    };
    for (const regs_t &program : programs) {
        FME7sound_Load();
        for (auto [r, v] : program) {
            FME7sound_Write(0xC000, r);
            FME7sound_Write(0xE000, v);
        }
        run_beside_twin("5B run", FME7sound_Get, FME7sound_GetTicks, FME7sound_State, 3000);
        hold_to_twin("5B", FME7sound_Get, FME7sound_GetTicks, FME7sound_State, 3000);
        // A shortened period mid-note acts at the next tick.
        FME7sound_Write(0xC000, 0);
        FME7sound_Write(0xE000, 2);
        hold_to_twin("5B shortened", FME7sound_Get, FME7sound_GetTicks, FME7sound_State, 200);
    }
}

TEST(Twins, N163) {
    // Larger counts first, so that a smaller count meets what they left behind.
    for (int count : {8, 3, 2, 1}) {
        N106sound_Load();
        const auto poke = n163_poke;
        for (u8 b = 0; b < 64; b++) poke(b, static_cast<u8>(b * 37 + 5));
        for (int k = 0; k < 8; k++) {
            const u8 base = static_cast<u8>(0x40 + k * 8);
            poke(base, static_cast<u8>(0x40 + k * 29));
            poke(base + 2, static_cast<u8>(k * 11));
            poke(base + 4, static_cast<u8>((k & 1 ? 0xE0 : 0x80) | (k == 3 ? 3 : 0)));
            poke(base + 6, static_cast<u8>(k * 8));
            poke(base + 7, static_cast<u8>(k == 7 ? (count - 1) << 4 | 15 : 9 + k));
        }
        run_beside_twin("N163 run", N106sound_Get, N106sound_GetSteps, N106sound_State, 3000);
        hold_to_twin("N163", N106sound_Get, N106sound_GetSteps, N106sound_State, 2000);
    }
}

// Waves with long runs of equal samples (the fast path skips to the run's end), a channel at volume 0 and
// one at frequency 0, the whole RAM as one wave, and between stretches of spans writes that break and
// join runs (one making all but one sample of the RAM the same), change a volume and switch the sound
// off and on: the same outputs and end state as the twin's.
TEST(Twins, N163Runs) {
    const auto poke = n163_poke;
    N106sound_Load();
    // Squares of 16 and 8 samples, a ramp in pairs, then one level.
    for (u8 b = 0; b < 64; b++)
        poke(b, b < 8 ? 0xFF : b < 12 ? 0x00 : b < 16 ? 0xFF : b < 32 ? static_cast<u8>(b * 17) : 0x88);
    // Channel: frequency, length byte ($x4 without the frequency's top bits), wave start, volume.
    struct Voice {
        u32 freq;
        u8 length, start, volume;
    };
    const Voice voices[8] = {{0x0800, 0xF0, 0, 5}, {0x2000, 0xE0, 32, 6}, {0x0C00, 0xC0, 64, 4}, {0x12345, 0x80, 0, 7},
                             {0, 0xE0, 0, 9},      {0x0C00, 0xF0, 16, 0}, {0x1800, 0xE0, 0, 15}, {0x3000, 0x00, 0, 12}};
    for (int k = 0; k < 8; k++) {
        const u8 base = static_cast<u8>(0x40 + k * 8);
        const Voice &v = voices[k];
        poke(base, static_cast<u8>(v.freq));
        poke(base + 2, static_cast<u8>(v.freq >> 8));
        poke(base + 4, static_cast<u8>(v.length | v.freq >> 16));
        poke(base + 6, v.start);
        poke(base + 7, static_cast<u8>(k == 7 ? 0x70 | v.volume : v.volume));
    }
    // Then stretches of spans, each after a write ($00 address: the sound off (1) or on (0)).
    struct Step {
        u8 address, value;
        int spans;
    };
    const Step steps[] = {{0x30, 0x88, 300}, {0x05, 0xF0, 300}, {0x20, 0x88, 200}, {0x21, 0x88, 10},
                          {0x10, 0x88, 300}, {0x11, 0x88, 10},  {0x0C, 0x88, 400}, {0x00, 1, 40},
                          {0x00, 0, 300},    {0x6F, 0x09, 300}, {0x0C, 0x87, 300}, {0x3F, 0x00, 300}};
    play_beside_twin("N163 runs", N106sound_Get, N106sound_GetSteps, N106sound_State, [&](i32 (*get)(int)) {
        std::vector<i32> out;
        int i = 0;
        for (const Step &st : steps) {
            if (st.address == 0x00)
                N106sound_Disable(st.value != 0);
            else
                poke(st.address, st.value);
            for (int n = 0; n < st.spans; n++, i++) out.push_back(get(SPANS[i % std::size(SPANS)]));
        }
        return out;
    });
    hold_to_twin("N163 runs", N106sound_Get, N106sound_GetSteps, N106sound_State, 2000);
}

// A wave over the channels' registers (the phases are wave data too) while the CPU reads the RAM now and
// then, which brings the phases into it: the twin reads the RAM at every update, so the fast path must
// drop what it worked out from the old bytes.
TEST(Twins, N163WaveOverThePhases) {
    const auto poke = n163_poke;
    N106sound_Load();
    for (int k = 0; k < 7; k++) {
        const u8 base = static_cast<u8>(0x40 + k * 8);
        poke(base, static_cast<u8>(0x11 * (k + 1)));
        poke(base + 2, static_cast<u8>(0x08 + k));
        poke(base + 4, 0xE0);
        poke(base + 7, 8);
    }
    // Channel 7: the 128 samples of $40-$7F, slowly.
    poke(0x78, 0x40);
    poke(0x7A, 0x02);
    poke(0x7C, 0x80);
    poke(0x7E, 0x80);
    poke(0x7F, 0x7F);
    play_beside_twin("N163 wave over the phases", N106sound_Get, N106sound_GetSteps, N106sound_State,
                     [](i32 (*get)(int)) {
                         std::vector<i32> out;
                         for (int i = 0; i < 3000; i++) {
                             if (i % 7 == 0) {
                                 N106sound_Write(0xF800, static_cast<u8>(0x41 + (i / 7 % 7) * 8 + (i & 2) * 2));
                                 N106sound_Read();
                             }
                             out.push_back(get(SPANS[i % std::size(SPANS)]));
                         }
                         return out;
                     });
}

TEST(Twins, Fds) {
    using writes_t = std::initializer_list<std::pair<u32, u8>>;
    const writes_t programs[] = {
        // A modulated note: table of every step kind, mod gain 16, mod frequency $120.
        {{0x4087, 0x80},
         {0x4088, 0},
         {0x4088, 1},
         {0x4088, 2},
         {0x4088, 3},
         {0x4088, 4},
         {0x4088, 5},
         {0x4088, 6},
         {0x4088, 7},
         {0x4084, 0x90},
         {0x4086, 0x20},
         {0x4087, 0x01},
         {0x4080, 0xA0},
         {0x4082, 0x07},
         {0x4083, 0x04}},
        // Unmodulated low and high notes with the volume envelope falling.
        {{0x4080, 0x05}, {0x408A, 0x02}, {0x4082, 0x40}, {0x4083, 0x00}},
        {{0x4080, 0xA0}, {0x4082, 0xFF}, {0x4083, 0x0F}},
        // Both envelopes off and the modulator halted: a high note passing position 0 every few spans.
        {{0x4080, 0xA0}, {0x4084, 0x80}, {0x4082, 0xFF}, {0x4083, 0x0F}},
        // The table stepped on every tick ($4087 bit 6), the wave RAM held open.
        {{0x4084, 0x88}, {0x4087, 0x40}, {0x4080, 0xA0}, {0x4082, 0x30}, {0x4083, 0x02}, {0x4089, 0x80}},
    };
    for (const writes_t &program : programs) {
        FDSsound_Load();
        FDSsound_Write(0x4089, 0x80);
        for (int i = 0; i < 64; i++) FDSsound_Write(0x4040 + i, static_cast<u8>((i * 7) & 63));
        FDSsound_Write(0x4089, 0x00);
        for (auto [a, v] : program) FDSsound_Write(a, v);
        run_beside_twin("FDS run", FDSsound_Get, FDSsound_GetTicks, FDSsound_State, 3000);
        hold_to_twin("FDS", FDSsound_Get, FDSsound_GetTicks, FDSsound_State, 3000);
        // The modulator's position as $4093 reads it after a run of the usual spans.
        const state_t start = save(FDSsound_State);
        for (int i = 0; i < 50; i++) FDSsound_Get(111);
        const int fast = FDSsound_Read(0x4093);
        load(FDSsound_State, start);
        for (int i = 0; i < 50; i++) FDSsound_GetTicks(111);
        EXPECT_EQ(fast, FDSsound_Read(0x4093)) << "$4093";
        // A new volume mid-note waits for the wave's next pass of position 0.
        FDSsound_Write(0x4080, 0x8A);
        run_beside_twin("FDS quieter", FDSsound_Get, FDSsound_GetTicks, FDSsound_State, 600);
    }
}

// Each program, then a second set of writes mid-note (a new period, a disable, a halt) on the same state.
TEST(Twins, Vrc6) {
    using writes_t = std::vector<std::pair<u32, u8>>;
    const std::pair<writes_t, writes_t> programs[] = {
        // Three voices at musical pitches; then a shorter period and pulse 2 off.
        {{{0x9000, 0x48},
          {0x9001, 0x56},
          {0x9002, 0x83},
          {0xA000, 0x5A},
          {0xA001, 0xF8},
          {0xA002, 0x82},
          {0xB000, 0x1C},
          {0xB001, 0xAB},
          {0xB002, 0x81}},
         {{0x9001, 0x20}, {0xA002, 0x02}, {0xB000, 0x3F}}},
        // Periods shifted by $9003 (short steps, several per span); then halted, then running again.
        {{{0x9003, 0x02}, {0x9000, 0x8F}, {0x9001, 0x10}, {0x9002, 0x80}, {0xB000, 0x2A}, {0xB002, 0x8F}},
         {{0x9003, 0x01}}},
        {{{0x9003, 0x04}, {0xA000, 0x37}, {0xA001, 0x00}, {0xA002, 0x8F}, {0xB000, 0x08}, {0xB002, 0x80}},
         {{0x9003, 0x00}, {0xB001, 0x05}}},
    };
    for (const auto &[program, then] : programs) {
        VRC6sound_Load();
        for (auto [a, v] : program) VRC6sound_Write(a, v);
        run_beside_twin("VRC6 run", VRC6sound_Get, VRC6sound_GetSteps, VRC6sound_State, 1500);
        hold_to_twin("VRC6", VRC6sound_Get, VRC6sound_GetSteps, VRC6sound_State, 1500);
        for (auto [a, v] : then) VRC6sound_Write(a, v);
        hold_to_twin("VRC6 then", VRC6sound_Get, VRC6sound_GetSteps, VRC6sound_State, 1500);
    }
}

TEST(Twins, Mmc5) {
    using writes_t = std::vector<std::pair<u32, u8>>;
    const std::pair<writes_t, writes_t> programs[] = {
        // Constant volume and a decaying envelope with length counters; then new notes and a PCM level.
        {{{0x5015, 0x03},
          {0x5000, 0xB8},
          {0x5002, 0xAB},
          {0x5003, 0x09},
          {0x5004, 0x43},
          {0x5006, 0x7C},
          {0x5007, 0x21}},
         {{0x5002, 0x10}, {0x5003, 0x00}, {0x5011, 0x40}, {0x5015, 0x01}}},
        // A looping envelope at the shortest periods (a step every few cycles).
        {{{0x5015, 0x01}, {0x5000, 0x61}, {0x5002, 0x01}, {0x5003, 0x00}}, {{0x5000, 0x30}, {0x5015, 0x00}}},
    };
    for (const auto &[program, then] : programs) {
        MMC5sound_Load();
        for (auto [a, v] : program) MMC5sound_Write(a, v);
        run_beside_twin("MMC5 run", MMC5sound_Get, MMC5sound_GetSteps, MMC5sound_State, 1500);
        hold_to_twin("MMC5", MMC5sound_Get, MMC5sound_GetSteps, MMC5sound_State, 1500);
        for (auto [a, v] : then) MMC5sound_Write(a, v);
        hold_to_twin("MMC5 then", MMC5sound_Get, MMC5sound_GetSteps, MMC5sound_State, 1500);
    }
}

// The FM core worked ahead in blocks and taken back at each write, against one core sample at a time.
TEST(Twins, Vrc7) {
    auto reg = [](u8 r, u8 v) {
        VRC7sound_Write(0x9010, r);
        VRC7sound_Write(0x9030, v);
    };
    VRC7sound_Unload();
    VRC7sound_Load();
    const std::pair<u8, u8> notes[] = {{0x10, 0x22}, {0x30, 0x10}, {0x20, 0x19}, {0x11, 0x90}, {0x31, 0xB3},
                                       {0x21, 0x17}, {0x12, 0xF0}, {0x32, 0x50}, {0x22, 0x1B}};
    for (auto [r, v] : notes) reg(r, v);
    run_beside_twin("VRC7 run", VRC7sound_Get, VRC7sound_GetSamples, VRC7sound_State, 1500);
    hold_to_twin("VRC7", VRC7sound_Get, VRC7sound_GetSamples, VRC7sound_State, 300);
    // Writes between spans: notes keyed off and on again mid-block.
    const i32 a0 = VRC7sound_Get(112);
    reg(0x20, 0x09);
    reg(0x21, 0x00);
    reg(0x21, 0x15);
    EXPECT_NE(a0, 0);
    hold_to_twin("VRC7 then", VRC7sound_Get, VRC7sound_GetSamples, VRC7sound_State, 300);
    run_beside_twin("VRC7 then run", VRC7sound_Get, VRC7sound_GetSamples, VRC7sound_State, 1500);
    VRC7sound_Unload();
}

}  // namespace
