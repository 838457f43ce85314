// The sound unit: register decoding, channel behaviour measured on produced samples, status and IRQ rules,
// mixing limits, and production in step with the frames.
#include "sound/apu.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include "cpu/dead6502.hpp"
#include "machine/scheduler.hpp"
#include "platform/headless/headless.hpp"
#include "platform/sound.hpp"
#include "ppu/event.hpp"
#include "shell/config.hpp"

namespace {

int irqcalls;
void count_irq() { irqcalls++; }

// CPU memory the DMC fetches from: $8000-$FFFF through handlers, so a real read path sees it too.
u8 dmcmemory[0x10000];
std::vector<u32> dmcfetches;
u8 dmc_read(u32 addr) {
    dmcfetches.push_back(addr);
    return dmcmemory[addr & 0xFFFF];
}
dead6502data_t cpu;

using writes_t = std::initializer_list<std::pair<u32, u8>>;

struct Apu : testing::Test {
    apu_t *ctx = nullptr;
    void SetUp() override {
        config.soundenabled = 1;
        irqcalls = 0;
        cpu = dead6502data_t{};
        dmcfetches.clear();
        for (int p = 8; p < 16; p++) cpu.readfuncs[p] = dmc_read;
        dead6502_setdata(&cpu);
        sched_init();
        ppucycles = 0;
        ctx = apu_create(0, 16000, 60, 16, count_irq);
        apu_setcontext(ctx);
        headless_clear_samples();
    }
    void TearDown() override { apu_destroy(&ctx); }
    static void write(writes_t w) {
        for (auto [a, v] : w) apu_write(a, v);
    }
    static std::vector<i16> run(int n) {
        std::vector<i16> out(static_cast<size_t>(n));
        apu_process(out.data(), n);
        return out;
    }
    static apu_t state() {
        apu_t a;
        apu_getcontext(&a);
        return a;
    }
    static u64 now() { return state().cycle; }
    // Runs the unit on by `cycles` CPU cycles.
    static void advance(u64 cycles) { apu_run(now() + cycles); }
    // Starts the frame counter's sequence now, in the given $4017 mode.
    static void sync(u8 mode) { apu_setframecounter(mode); }
    static void only(int channel) {
        for (int c = 0; c < 6; c++) apu_setchan(c, c == channel);
    }
};

int peak(const std::vector<i16> &s) {
    int p = 0;
    for (i16 v : s) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
}

TEST_F(Apu, CreateSetsOutputParameters) {
    apu_t a = state();
    EXPECT_EQ(a.samplesperframe, 266);
    EXPECT_EQ(a.cyclerate, 7318897);  // 111.68 cycles in 16.16: 16000/60 samples per frame of 89342/3 cycles
    EXPECT_DOUBLE_EQ(a.basefreq, 1789772.7272727273);
    EXPECT_EQ(a.mixmask, 0x3F);
    EXPECT_EQ(a.filter, 2);
    EXPECT_EQ(a.process, apu_process);
    EXPECT_EQ(sound_getcallback(), apu_process);
    config.soundenabled = 0;
    apu_create(0, 16000, 60, 16, count_irq);
    EXPECT_EQ(sound_getcallback(), nullptr);
}

TEST_F(Apu, RegisterDecoding) {
    write({{0x4015, 0x0F}, {0x4000, 0xD5}, {0x4001, 0xB3}, {0x4002, 0x34}, {0x4003, 0x2A}});
    apu_t a = state();
    const square_t &p = a.square[0];
    EXPECT_EQ(p.dutysteps, 12);
    EXPECT_FALSE(p.loop);
    EXPECT_TRUE(p.constvolume);
    EXPECT_EQ(p.volume, 5);
    EXPECT_EQ(p.envperiod, 6);
    EXPECT_TRUE(p.sweepenabled);
    EXPECT_EQ(p.sweepperiod, 4);
    EXPECT_FALSE(p.sweepnegate);
    EXPECT_EQ(p.sweepshift, 3);
    EXPECT_EQ(p.periodlimit, 1820);
    EXPECT_EQ(p.period, 0x234);
    EXPECT_EQ(p.length, 4);  // index 5, in half frames
    EXPECT_EQ(a.square[1].period, 0);

    write({{0x4004, 0x20}, {0x4005, 0x0F}, {0x4006, 0xFF}, {0x4007, 0x07}});
    a = state();
    EXPECT_EQ(a.square[1].dutysteps, 2);
    EXPECT_TRUE(a.square[1].loop);
    EXPECT_TRUE(a.square[1].sweepnegate);
    EXPECT_EQ(a.square[1].periodlimit, 2032);
    EXPECT_EQ(a.square[1].period, 0x7FF);
    EXPECT_EQ(a.square[1].length, 10);

    write({{0x4008, 0x85}, {0x400A, 0x10}, {0x400B, 0x0B}});
    a = state();
    EXPECT_TRUE(a.triangle.loop);
    EXPECT_EQ(a.triangle.period, 0x310 + 1);
    EXPECT_EQ(a.triangle.length, 254);
    EXPECT_FALSE(a.triangle.counting);  // the linear counter reloads at the next quarter frame

    write({{0x400C, 0x3A}, {0x400E, 0x83}, {0x400F, 0x18}});
    a = state();
    EXPECT_TRUE(a.noise.loop);
    EXPECT_TRUE(a.noise.constvolume);
    EXPECT_EQ(a.noise.volume, 10);
    EXPECT_EQ(a.noise.period, 32);
    EXPECT_EQ(a.noise.tap, 0x40);
    EXPECT_EQ(a.noise.length, 2);
    write({{0x400E, 0x0F}});
    EXPECT_EQ(state().noise.tap, 0x02);
    EXPECT_EQ(state().noise.period, 4068);

    write({{0x4010, 0x4E}, {0x4011, 0x85}, {0x4012, 0x10}, {0x4013, 0x02}});
    a = state();
    EXPECT_EQ(a.dmc.period, 72);
    EXPECT_TRUE(a.dmc.loop);
    EXPECT_FALSE(a.dmc.irqenable);
    EXPECT_EQ(a.dmc.regs[1], 5);
    EXPECT_EQ(a.dmc.output, 5 * 256);
    EXPECT_EQ(a.dmc.startaddress, 0xC400u);
    EXPECT_EQ(a.dmc.startbits, 2 * 16 + 1);
    write({{0x4011, 0x02}});
    EXPECT_EQ(state().dmc.output, 2 * 256);
}

TEST_F(Apu, AddressesWithoutRegisterChangeNothing) {
    write({{0x4015, 0x0F}, {0x4003, 0x08}, {0x400B, 0x08}, {0x400F, 0x08}});
    apu_t before = state();
    write({{0x4009, 0xFF}, {0x400D, 0xFF}, {0x4014, 0xFF}, {0x4016, 0xFF}, {0x4017, 0xFF}, {0x3FFF, 0xFF}});
    apu_t after = state();
    EXPECT_EQ(before.square[0].length, after.square[0].length);
    EXPECT_EQ(before.triangle.period, after.triangle.period);
    EXPECT_EQ(before.noise.period, after.noise.period);
    EXPECT_EQ(before.enablereg, after.enablereg);
    EXPECT_EQ(apu_read(0x4000), 0x40);
    EXPECT_EQ(apu_read(0x4017), 0x40);
}

// The linear counter reloads at the quarter frame after $400B and then counts down by one each quarter frame
// (control clear); a $4008 write meanwhile changes only the reload value.
TEST_F(Apu, TriangleLinearReloadOnlyWhileNotCounting) {
    sync(0x40);
    write({{0x4015, 0x04}, {0x4008, 0x10}, {0x400A, 0x40}, {0x400B, 0x08}});
    advance(7457);
    ASSERT_TRUE(state().triangle.counting);
    EXPECT_EQ(state().triangle.linear, 0x10);
    write({{0x4008, 0x7F}});
    EXPECT_EQ(state().triangle.linear, 0x10);
    advance(14913 - 7457);
    EXPECT_EQ(state().triangle.linear, 0x0F);
}

// Which channel setups are heard: a row writes registers and says whether the output moves.
TEST_F(Apu, ChannelAudibility) {
    struct row_t {
        const char *name;
        int channel;
        writes_t writes;
        bool audible;
    };
    const row_t rows[] = {
        {"pulse period 7 is silent", 0, {{0x4015, 1}, {0x4000, 0xBF}, {0x4002, 7}, {0x4003, 0x08}}, false},
        {"pulse period 8 plays", 0, {{0x4015, 1}, {0x4000, 0xBF}, {0x4002, 8}, {0x4003, 0x08}}, true},
        {"pulse above its sweep limit is silent",
         1,
         {{0x4015, 2}, {0x4004, 0xBF}, {0x4005, 0x01}, {0x4006, 0x78}, {0x4007, 0x0D}},
         false},
        {"pulse at its sweep limit plays",
         1,
         {{0x4015, 2}, {0x4004, 0xBF}, {0x4005, 0x01}, {0x4006, 0x55}, {0x4007, 0x0D}},
         true},
        {"negate lifts the sweep limit",
         1,
         {{0x4015, 2}, {0x4004, 0xBF}, {0x4005, 0x09}, {0x4006, 0x78}, {0x4007, 0x0D}},
         true},
        {"pulse with $4015 clear is silent", 0, {{0x4000, 0xBF}, {0x4002, 0x80}, {0x4003, 0x08}}, false},
        {"triangle plays", 2, {{0x4015, 4}, {0x4008, 0xFF}, {0x400A, 0x80}, {0x400B, 0x08}}, true},
        {"triangle period below 4 is silent", 2, {{0x4015, 4}, {0x4008, 0xFF}, {0x400A, 1}, {0x400B, 0x08}}, false},
        {"triangle with linear 0 is silent", 2, {{0x4015, 4}, {0x4008, 0x80}, {0x400A, 0x80}, {0x400B, 0x08}}, false},
        {"noise plays", 3, {{0x4015, 8}, {0x400C, 0x3F}, {0x400E, 0x04}, {0x400F, 0x08}}, true},
        {"noise without length is silent", 3, {{0x4015, 8}, {0x400C, 0x1F}, {0x400E, 0x04}}, false},
        {"$4015 = 0 after start silences",
         0,
         {{0x4015, 1}, {0x4000, 0xBF}, {0x4002, 0x80}, {0x4003, 0x08}, {0x4015, 0}},
         false},
    };
    for (const row_t &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        only(r.channel);
        write(r.writes);
        int p = peak(run(2000));
        if (r.audible)
            EXPECT_GT(p, 500);
        else
            EXPECT_EQ(p, 0);
    }
}

// Period 256, shift 1, negate: the pulses' adders differ by one.
TEST_F(Apu, SweepNegateDiffersBetweenPulses) {
    write({{0x4015, 3},
           {0x4000, 0xBF},
           {0x4001, 0x89},
           {0x4002, 0x00},
           {0x4003, 0x09},
           {0x4004, 0xBF},
           {0x4005, 0x89},
           {0x4006, 0x00},
           {0x4007, 0x09}});
    sync(0x40);
    advance(14913);  // the first half frame
    EXPECT_EQ(state().square[0].period, 127);
    EXPECT_EQ(state().square[1].period, 128);
}

// Length index 3 is two half frames: the status bit drops at the second half-frame clock of the four-step
// sequence (cycle 29829), whatever the channel's period. A length loads only into an enabled channel.
TEST_F(Apu, LengthCountersAndStatusBits) {
    struct row_t {
        const char *name;
        writes_t writes;
        u8 bit;
    };
    const row_t rows[] = {
        {"pulse 1", {{0x4015, 0x01}, {0x4000, 0x9F}, {0x4002, 0x80}, {0x4003, 0x18}}, 0x01},
        {"pulse 2 at a silent period", {{0x4015, 0x02}, {0x4004, 0x9F}, {0x4006, 0x02}, {0x4007, 0x18}}, 0x02},
        {"triangle", {{0x4015, 0x04}, {0x4008, 0x7F}, {0x400A, 0x80}, {0x400B, 0x18}}, 0x04},
        {"noise", {{0x4015, 0x08}, {0x400C, 0x1F}, {0x400F, 0x18}}, 0x08},
    };
    for (const row_t &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        sync(0x40);
        write(r.writes);
        EXPECT_EQ(apu_read(0x4015), r.bit);
        advance(29828);
        EXPECT_EQ(apu_read(0x4015) & r.bit, r.bit);
        advance(1);
        EXPECT_EQ(apu_read(0x4015) & r.bit, 0);
    }
    // The loop bit holds the pulse's length counter.
    SetUp();
    write({{0x4015, 0x01}, {0x4000, 0xBF}, {0x4002, 0x80}, {0x4003, 0x18}});
    advance(200000);
    EXPECT_EQ(apu_read(0x4015) & 1, 1);
    write({{0x4015, 0x00}});
    EXPECT_EQ(apu_read(0x4015), 0);
    EXPECT_EQ(state().square[0].length, 0);
    write({{0x4003, 0x18}});
    EXPECT_EQ(state().square[0].length, 0) << "a disabled channel takes no length";
}

// The frame counter: the four-step sequence sets the interrupt flag at 29828 (and the two cycles after),
// the $4015 read clears it, inhibit and the five-step sequence never set it, and a $4017 write restarts the
// sequence 3 or 4 cycles later; $80 clocks the lengths at once, $00 does not.
TEST_F(Apu, FrameCounterInterrupt) {
    sync(0x00);
    advance(29827);
    EXPECT_EQ(irqcalls, 0);
    EXPECT_EQ(apu_read(0x4015) & 0x40, 0);
    advance(1);
    EXPECT_EQ(irqcalls, 1);
    EXPECT_TRUE(apu_irq());
    EXPECT_EQ(apu_read(0x4015) & 0x40, 0x40);
    advance(5);  // set again on 29829 and 29830, then the read clears it for good
    EXPECT_EQ(apu_read(0x4015) & 0x40, 0x40);
    EXPECT_EQ(apu_read(0x4015) & 0x40, 0);
    EXPECT_FALSE(apu_irq());
    advance(29830);
    EXPECT_EQ(apu_read(0x4015) & 0x40, 0x40) << "every period";

    for (u8 mode : {0x40, 0x80, 0xC0}) {
        SCOPED_TRACE(mode);
        SetUp();
        sync(mode);
        advance(4 * 37282);
        EXPECT_EQ(irqcalls, 0);
        EXPECT_EQ(apu_read(0x4015) & 0x40, 0);
    }

    // The write's delay: the flag comes 29831 or 29832 cycles after it.
    for (u64 parity : {0, 1}) {
        SCOPED_TRACE(parity);
        SetUp();
        if ((now() & 1) != parity) advance(1);
        write({{0x4017, 0x00}});
        const u64 delay = (now() & 1) ? 4 : 3;
        advance(delay + 29827);
        EXPECT_EQ(irqcalls, 0);
        advance(1);
        EXPECT_EQ(irqcalls, 1);
    }

    // Inhibit clears a set flag at once.
    SetUp();
    sync(0x00);
    advance(29830);
    EXPECT_TRUE(apu_irq());
    write({{0x4017, 0x40}});
    EXPECT_FALSE(apu_irq());

    SetUp();
    write({{0x4015, 0x01}, {0x4003, 0x18}, {0x4017, 0x80}});
    advance(4);
    EXPECT_EQ(state().square[0].length, 1);
    write({{0x4017, 0x00}});
    advance(4);
    EXPECT_EQ(state().square[0].length, 1);
}

// A one-byte sample's only fetch is its last: the IRQ comes with it, as the $4015 write starts the sample.
TEST_F(Apu, DmcIrqFlagRules) {
    sync(0x40);
    write({{0x4010, 0x8F}, {0x4012, 0x00}, {0x4013, 0x00}, {0x4015, 0x10}});
    EXPECT_EQ(dmcfetches, (std::vector<u32>{0xC000}));
    EXPECT_EQ(irqcalls, 1);
    EXPECT_EQ(apu_read(0x4015), 0x80);
    EXPECT_EQ(apu_read(0x4015), 0x80) << "reading does not clear the flag";
    advance(10000);
    EXPECT_EQ(irqcalls, 1);
    write({{0x4010, 0x8F}});
    EXPECT_EQ(apu_read(0x4015), 0x80) << "a $4010 write with bit 7 keeps the flag";
    write({{0x4010, 0x0F}});
    EXPECT_EQ(apu_read(0x4015), 0x00);

    // A $4015 write clears it too, and restarts the sample from its start address. Two bytes: the second
    // is fetched as the output unit takes the first, eight bits (8 x 54 cycles) after the start.
    write({{0x4010, 0x8F}, {0x4012, 0x04}, {0x4013, 0x00}, {0x4015, 0x10}});
    EXPECT_EQ(apu_read(0x4015), 0x80);
    write({{0x4015, 0x00}});
    EXPECT_EQ(apu_read(0x4015), 0x00);
    advance(16 * 54);  // the fetched byte plays out
    dmcfetches.clear();
    write({{0x4013, 0x01}});  // 17 bytes
    write({{0x4015, 0x10}});
    EXPECT_EQ(dmcfetches.size(), 1u);
    EXPECT_EQ(dmcfetches[0], 0xC100u);
    advance(8 * 54 - 1);
    EXPECT_EQ(dmcfetches.size(), 1u);
    advance(1);
    EXPECT_EQ(dmcfetches.size(), 2u);
    EXPECT_EQ(apu_read(0x4015), 0x10);
}

TEST_F(Apu, DmcLoopsWithoutIrqAndRestartsOnlyWhenIdle) {
    sync(0x40);
    write({{0x4010, 0xCF}, {0x4013, 0x01}, {0x4015, 0x10}});
    advance(100000);
    EXPECT_EQ(irqcalls, 0);
    EXPECT_EQ(apu_read(0x4015), 0x10);
    u32 addr = state().dmc.address;
    int bytes = state().dmc.bytesleft;
    write({{0x4012, 0x08}, {0x4015, 0x10}});
    EXPECT_EQ(state().dmc.address, addr) << "a playing sample is not restarted";
    EXPECT_EQ(state().dmc.bytesleft, bytes);
}

TEST_F(Apu, DmcDeltaCounterStaysInRange) {
    write({{0x4011, 0x7F}, {0x4010, 0x4F}, {0x4015, 0x10}});
    for (int i = 0; i < 20; i++) {
        run(100);
        apu_t a = state();
        EXPECT_LE(a.dmc.regs[1], 127);
    }
    write({{0x4011, 0x01}});
    run(200);
    EXPECT_LE(state().dmc.regs[1], 1);
}

// Each byte plays from bit 0 up, all eight bits of the last byte too; a 1 raises the delta counter by 2, a
// 0 lowers it. The output unit is silent for the eight bits it was already in when the sample started.
TEST_F(Apu, DmcBitOrderFromCpuMemory) {
    dmcmemory[0xC000] = 0x81;
    write({{0x4011, 64}, {0x4010, 0x00}, {0x4012, 0x00}, {0x4013, 0x00}, {0x4015, 0x10}});
    std::vector<int> levels{64};
    for (int i = 0; i < 100; i++) {
        advance(100);
        int level = state().dmc.regs[1];
        if (level != levels.back()) levels.push_back(level);
    }
    EXPECT_EQ(levels, (std::vector<int>{64, 66, 64, 62, 60, 58, 56, 54, 56}));
    EXPECT_EQ(dmcfetches, (std::vector<u32>{0xC000}));
    dmcmemory[0xC000] = 0;
}

// Fetches run through $FFFF and continue at $8000.
TEST_F(Apu, DmcAddressWrapsToEightThousand) {
    write({{0x4010, 0x0F}, {0x4012, 0xFF}, {0x4013, 0x04}, {0x4015, 0x10}});
    advance(70 * 8 * 54);
    ASSERT_EQ(dmcfetches.size(), 65u);
    EXPECT_EQ(dmcfetches.front(), 0xFFC0u);
    EXPECT_EQ(dmcfetches[63], 0xFFFFu);
    EXPECT_EQ(dmcfetches[64], 0x8000u);
}

// Noise at its slowest rate steps about every 36 samples; at a step the sample is exactly +-level*3/4.
// Short mode repeats within 93 steps, long mode does not repeat within the window.
TEST_F(Apu, NoiseShortModeRepeatsSooner) {
    auto repeat_period = [&](u8 mode) {
        SetUp();
        only(3);
        write({{0x4015, 0x08}, {0x400C, 0x3F}, {0x400E, static_cast<u8>(mode | 0x0F)}, {0x400F, 0x08}});
        std::vector<i16> s = run(20000);
        std::vector<int> bits;
        for (i16 v : s)
            if (std::abs(static_cast<int>(v)) == 2880) bits.push_back(v > 0);
        bits.erase(bits.begin(), bits.begin() + 40);
        EXPECT_GT(bits.size(), 400u);
        for (size_t p = 1; p <= 200; p++) {
            bool same = true;
            for (size_t i = 0; i + p < bits.size() && same; i++) same = bits[i] == bits[i + p];
            if (same) return static_cast<int>(p);
        }
        return 0;
    };
    int shortp = repeat_period(0x80);
    EXPECT_GT(shortp, 0);
    EXPECT_LE(shortp, 93);
    EXPECT_EQ(repeat_period(0x00), 0);
}

i32 extlevel;
long extcycles;
void ext_load() {}
i32 ext_get(int cycles) {
    extcycles += cycles;
    return extlevel;
}
const soundchip_t fakechip = {ext_load, nullptr, nullptr, ext_get};

// Every channel at full level plus a loud expansion chip: samples pin at the limits, never wrap.
TEST_F(Apu, MixClipsAtSixteenBits) {
    for (i32 level : {80000, -80000}) {
        SCOPED_TRACE(level);
        SetUp();
        apu_setext(ctx, &fakechip);
        extlevel = level;
        write({{0x4015, 0x1F},
               {0x4000, 0xBF},
               {0x4002, 0x40},
               {0x4003, 0x08},
               {0x4004, 0xBF},
               {0x4006, 0x40},
               {0x4007, 0x08},
               {0x4008, 0xFF},
               {0x400A, 0x40},
               {0x400B, 0x08},
               {0x400C, 0x3F},
               {0x400E, 0x00},
               {0x400F, 0x08},
               {0x4011, 0x7F},
               {0x4010, 0x0F}});
        std::vector<i16> s = run(64);
        for (i16 v : s) EXPECT_EQ(v, level > 0 ? 32767 : -32768);
    }
}

// The chip is told the CPU cycles each sample spans, so its periods keep their pitch at 16000 Hz.
TEST_F(Apu, ExpansionChipGetsCyclesPerSample) {
    apu_setext(ctx, &fakechip);
    extlevel = 0;
    extcycles = 0;
    run(16000);
    EXPECT_NEAR(static_cast<double>(extcycles), 60 * 89342 / 3.0, 2.0);  // sixty frames
    apu_setchan(5, 0);
    extlevel = 1000;
    EXPECT_EQ(peak(run(100)), 0);
}

TEST_F(Apu, ResetCallsChipResetAndSilences) {
    static int resets;
    resets = 0;
    static const soundchip_t chip = {ext_load, nullptr, [] { resets++; }, ext_get};
    apu_setext(ctx, &chip);
    write({{0x4015, 0x1F}, {0x4003, 0x08}});
    apu_reset(0);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(apu_read(0x4015), 0);
}

// Muting channels changes what is heard, never what the game sees: lengths and the DMC IRQ keep time.
TEST_F(Apu, MutedChannelsKeepEmulatedTime) {
    auto measure = [&](u8 mask) {
        SetUp();
        for (int c = 0; c < 6; c++) apu_setchan(c, (mask >> c) & 1);
        sync(0x40);
        write({{0x4013, 0x01}, {0x4010, 0x80}, {0x4015, 0x11}, {0x4000, 0x9F}, {0x4002, 0x80}, {0x4003, 0x18}});
        int pulseend = -1, irqat = -1;
        for (int i = 1; i <= 800; i++) {
            run(2);
            u8 st = apu_read(0x4015);
            if (pulseend < 0 && !(st & 0x01)) pulseend = i;
            if (irqat < 0 && (st & 0x80)) irqat = i;
        }
        return std::make_pair(pulseend, irqat);
    };
    auto heard = measure(0x3F);
    EXPECT_EQ(heard.first, 134);   // 29829 cycles: two half frames
    EXPECT_GT(heard.second, 200);  // the fetch of the 17th byte at 428 cycles a bit
    EXPECT_EQ(measure(0x00), heard);
    EXPECT_EQ(measure(0x01), heard);
}

// 16000 samples per 60 frames of the machine's clock; queued only while the producer is registered, while
// the sound unit keeps time either way.
TEST_F(Apu, EndFrameProducesInStepWithFrames) {
    sync(0x40);
    for (int f = 0; f < 60; f++) {
        size_t before = headless_samples().size();
        ppucycles = (f + 1) * PPU_FRAMECYCLES;
        apu_endframe();
        size_t n = headless_samples().size() - before;
        EXPECT_TRUE(n == 266 || n == 267) << n;
    }
    EXPECT_NEAR(static_cast<double>(headless_samples().size()), 16000.0, 1.0);

    headless_clear_samples();
    apu_disable();
    write({{0x4010, 0x80}, {0x4013, 0x00}, {0x4015, 0x10}});
    ppucycles += PPU_FRAMECYCLES;
    apu_endframe();
    EXPECT_TRUE(headless_samples().empty());
    EXPECT_EQ(irqcalls, 1);
    apu_enable();
    ppucycles += PPU_FRAMECYCLES;
    apu_endframe();
    EXPECT_FALSE(headless_samples().empty());
    ppucycles = 0;
}

TEST_F(Apu, ContextCopiesAndChannelMask) {
    apu_setchan(2, 0);
    apu_setchan(9, 0);
    apu_setchan(-1, 0);
    EXPECT_EQ(state().mixmask, 0x3B);
    write({{0x4015, 0x01}, {0x4003, 0x08}});
    apu_t saved;
    apu_getcontext(&saved);
    apu_setcontext(ctx);  // the context as of creation replaces the running state
    EXPECT_EQ(state().mixmask, 0x3F);
    EXPECT_EQ(state().square[0].length, 0);
    apu_setcontext(&saved);
    EXPECT_EQ(state().square[0].length, 254);
    apu_setfilter(7);
    EXPECT_EQ(state().filter, 7);
}

TEST_F(Apu, NullBufferProducesNothing) {
    apu_process(nullptr, 100);
    apu_destroy(nullptr);
    apu_t *none = nullptr;
    apu_destroy(&none);
    SUCCEED();
}

}  // namespace

namespace {

// The sample loop's means divide by a multiply; held to the division over every count up to the table's end,
// at the edges of the exact range, at multiples and their neighbours, and past the range (the fallback).
TEST(ApuDiv, MatchesTheDivision) {
    for (i32 d = 1; d <= APU_RECIP_MAX + 8; d++) {
        const i32 top = 3840 * d;
        for (i32 x : {0, 1, -1, d - 1, d, d + 1, -d, top, -top, top - 1, 1 - top, top / 3, -(top / 7),
                      0x7FFFFFFF / d, -(0x7FFFFFFF / d), 0x7FFFFFFF, -0x7FFFFFFF, 12345678, -12345678})
            ASSERT_EQ(apu_div(x, d), x / d) << x << " / " << d;
        for (i32 x = -top; x <= top; x += d * 97 + 13) ASSERT_EQ(apu_div(x, d), x / d) << x << " / " << d;
    }
}

}  // namespace
