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

i32 VRC6sound_Get(int cycles) {
    vrc6sound_t &s = VRC6sound;
    // Halted, the oscillators hold their outputs.
    if (cycles <= 0 || (s.freqctl & 1))
        return (pulse_level(s.pulse[0]) + pulse_level(s.pulse[1]) + (s.saw.accumulator >> 3)) * UNIT;
    // At musical pitches most spans hold no step: those take the short way.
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

void VRC6sound_Write(u32 address, u8 value) {
    expsound_sync();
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
}

void VRC6sound_Load() {
    VRC6sound = {};
    VRC6sound_Reset();
}

void VRC6sound_Unload() {}

void VRC6sound_Reset() {
    VRC6sound = vrc6sound_t{};
    for (vrc6pulse_t &c : VRC6sound.pulse) c.countdown = 1;
    VRC6sound.saw.countdown = 1;
    vrc6_periods();
}

static void fix_countdown(i32 &c) {
    if (c < 1 || c > 4096) c = 1;
}

void VRC6sound_State(payload_t &p) {
    vrc6sound_t &s = VRC6sound;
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
}
