// Konami VRC6 sound. The chip's DAC is unipolar (a pulse gives its volume or 0, the sawtooth the top five
// bits of its accumulator); the mixer takes the offset out.
#include "sound/s_VRC6.hpp"

#include "sound/expansion.hpp"

vrc6sound_t VRC6sound;
const soundchip_t vrc6 = {VRC6sound_Load, VRC6sound_Unload, VRC6sound_Reset, VRC6sound_Get};

// One DAC step is a volume step of an APU pulse; the chip's output is inverted against the console's.
static constexpr i32 UNIT = -512;

static i32 vrc6_period_of(const u8 *regs) {
    i32 p = regs[1] | (regs[2] & 15) << 8;
    if (VRC6sound.freqctl & 4)
        p >>= 8;
    else if (VRC6sound.freqctl & 2)
        p >>= 4;
    return p + 1;
}

// The three channels' periods as $9003 leaves them, worked out when written: pulse 1, pulse 2, sawtooth.
static i32 periods[3] = {1, 1, 1};

static void vrc6_periods() {
    periods[0] = vrc6_period_of(VRC6sound.pulse[0].regs);
    periods[1] = vrc6_period_of(VRC6sound.pulse[1].regs);
    periods[2] = vrc6_period_of(VRC6sound.saw.regs);
}

static i32 pulse_level(const vrc6pulse_t &c) {
    if (!(c.regs[2] & 0x80)) return 0;
    bool high = (c.regs[0] & 0x80) || c.step <= ((c.regs[0] >> 4) & 7);
    return high ? c.regs[0] & 15 : 0;
}

// Sums level x cycles over a span that holds at least one step, stepping the sequencer at each period
// boundary.
static i32 pulse_steps(vrc6pulse_t &c, int cycles) {
    i32 sum = 0;
    while (cycles >= c.countdown) {
        sum += pulse_level(c) * c.countdown;
        cycles -= c.countdown;
        c.step = (c.step + 1) & 15;
        c.countdown = periods[&c - VRC6sound.pulse];
    }
    sum += pulse_level(c) * cycles;
    c.countdown -= cycles;
    return sum;
}

static i32 saw_steps(vrc6saw_t &c, int cycles) {
    i32 sum = 0;
    while (cycles >= c.countdown) {
        sum += (c.accumulator >> 3) * c.countdown;
        cycles -= c.countdown;
        c.step = c.step == 13 ? 0 : c.step + 1;
        if (c.step == 0)
            c.accumulator = 0;
        else if (!(c.step & 1))
            c.accumulator = static_cast<u8>(c.accumulator + (c.regs[0] & 0x3F));
        c.countdown = periods[2];
    }
    sum += (c.accumulator >> 3) * cycles;
    c.countdown -= cycles;
    return sum;
}

// Spans in which no enabled channel's level changes give the output as it stands: `quiet` counts the cycles
// to the first change and the cycles passed meanwhile wait in `pending`, to be stepped through before
// anything reads or changes the channels. Every change of the state ends by working both out again.
static i32 quiet, pending, held;
constexpr i32 QUIET_MAX = 1 << 30;

static void vrc6_flush() {
    vrc6sound_t &s = VRC6sound;
    if (pending && !(s.freqctl & 1)) {
        for (vrc6pulse_t &c : s.pulse)
            if (c.regs[2] & 0x80) pulse_steps(c, pending);
        if (s.saw.regs[2] & 0x80) saw_steps(s.saw, pending);
    }
    pending = 0;
}

static i32 levels(const vrc6sound_t &s) {
    return (pulse_level(s.pulse[0]) + pulse_level(s.pulse[1]) + (s.saw.accumulator >> 3)) * UNIT;
}

// Cycles until the pulse's level changes: high from step 0 to the duty, low after it.
static i32 pulse_quiet(const vrc6pulse_t &c, i32 period) {
    if ((c.regs[0] & 0x80) || !(c.regs[0] & 15)) return QUIET_MAX;
    const int duty = (c.regs[0] >> 4) & 7;
    const int steps = c.step <= duty ? duty + 1 - c.step : 16 - c.step;
    return c.countdown + (steps - 1) * period;
}

// The same for the sawtooth: its level moves at even steps, when the accumulator's top five bits change.
static i32 saw_quiet(const vrc6saw_t &c, i32 period) {
    const u8 level = c.accumulator >> 3;
    u8 acc = c.accumulator;
    i32 t = c.countdown;
    u8 s = c.step;
    for (int i = 0; i < 14; i++) {
        s = s == 13 ? 0 : s + 1;
        if (s == 0)
            acc = 0;
        else if (!(s & 1))
            acc = static_cast<u8>(acc + (c.regs[0] & 0x3F));
        if ((acc >> 3) != level) return t;
        t += period;
    }
    return QUIET_MAX;
}

static void vrc6_hold() {
    const vrc6sound_t &s = VRC6sound;
    quiet = QUIET_MAX;
    if (s.freqctl & 1) {
        held = levels(s);
        return;
    }
    i32 sum = 0;
    for (int i = 0; i < 2; i++) {
        const vrc6pulse_t &c = s.pulse[i];
        if (!(c.regs[2] & 0x80)) continue;
        sum += pulse_level(c);
        const i32 q = pulse_quiet(c, periods[i]);
        quiet = q < quiet ? q : quiet;
    }
    if (s.saw.regs[2] & 0x80) {
        sum += s.saw.accumulator >> 3;
        const i32 q = saw_quiet(s.saw, periods[2]);
        quiet = q < quiet ? q : quiet;
    }
    held = sum * UNIT;
}

static i32 vrc6_steps(int cycles) {
    vrc6sound_t &s = VRC6sound;
    // Halted, the oscillators hold their outputs.
    if (cycles <= 0 || (s.freqctl & 1)) return levels(s);
    i32 sum = 0;
    for (vrc6pulse_t &c : s.pulse) {
        if (!(c.regs[2] & 0x80)) continue;
        if (cycles < c.countdown) {
            c.countdown -= cycles;
            sum += pulse_level(c) * cycles;
        } else {
            sum += pulse_steps(c, cycles);
        }
    }
    vrc6saw_t &w = s.saw;
    if (w.regs[2] & 0x80) {
        if (cycles < w.countdown) {
            w.countdown -= cycles;
            sum += (w.accumulator >> 3) * cycles;
        } else {
            sum += saw_steps(w, cycles);
        }
    }
    return apu_div(sum * UNIT, cycles);
}

[[gnu::noinline]] i32 VRC6sound_GetSteps(int cycles) {
    vrc6_flush();
    const i32 out = vrc6_steps(cycles);
    vrc6_hold();
    return out;
}

i32 VRC6sound_Get(int cycles) {
    if (cycles > 0 && cycles < quiet) {
        quiet -= cycles;
        pending += cycles;
        return held;
    }
    return VRC6sound_GetSteps(cycles);
}

void VRC6sound_Write(u32 address, u8 value) {
    expsound_sync();
    vrc6_flush();
    vrc6sound_t &s = VRC6sound;
    const u32 reg = address & 3;
    switch (address & 0xF000) {
        case 0x9000:
        case 0xA000: {
            if (reg == 3) {
                if ((address & 0xF000) == 0x9000) s.freqctl = value & 7;
                break;
            }
            vrc6pulse_t &c = s.pulse[(address >> 12) - 9];
            c.regs[reg] = value;
            // Disabling holds the sequencer at its first step, so enabling again restarts the phase.
            if (reg == 2 && !(value & 0x80)) c.step = 0;
            break;
        }
        case 0xB000:
            if (reg == 3) break;
            s.saw.regs[reg] = value;
            if (reg == 2 && !(value & 0x80)) s.saw.accumulator = 0;
            break;
        default:
            break;
    }
    vrc6_periods();
    vrc6_hold();
}

void VRC6sound_Load() {
    VRC6sound = {};
    VRC6sound_Reset();
}

void VRC6sound_Unload() {}

void VRC6sound_Reset() {
    VRC6sound = vrc6sound_t{};
    pending = 0;
    for (vrc6pulse_t &c : VRC6sound.pulse) c.countdown = 1;
    VRC6sound.saw.countdown = 1;
    vrc6_periods();
    vrc6_hold();
}

static void fix_countdown(i32 &c) {
    if (c < 1 || c > 4096) c = 1;
}

void VRC6sound_State(payload_t &p) {
    vrc6sound_t &s = VRC6sound;
    vrc6_flush();
    for (vrc6pulse_t &c : s.pulse) {
        payload_u8s(p, c.regs, 3);
        payload_u8(p, c.step);
        payload_i32(p, c.countdown);
    }
    payload_u8s(p, s.saw.regs, 3);
    payload_u8(p, s.saw.accumulator);
    payload_u8(p, s.saw.step);
    payload_i32(p, s.saw.countdown);
    payload_u8(p, s.freqctl);
    if (p.save) return;
    for (vrc6pulse_t &c : s.pulse) {
        c.step &= 15;
        fix_countdown(c.countdown);
    }
    if (s.saw.step > 13) s.saw.step = 0;
    fix_countdown(s.saw.countdown);
    s.freqctl &= 7;
    vrc6_periods();
    vrc6_hold();
}
