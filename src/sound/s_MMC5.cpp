// MMC5 sound. The pulses are the console's without sweep and without the silencing of short periods; with
// no frame sequencer their envelopes and length counters run at a fixed CPU / 7424 (about 240 Hz).
#include "sound/s_MMC5.hpp"

#include "sound/expansion.hpp"

mmc5sound_t MMC5sound;
const soundchip_t mmc5sound = {MMC5sound_Load, MMC5sound_Unload, MMC5sound_Reset, MMC5sound_Get};

static constexpr u8 length_table[32] = {10, 254, 20, 2,  40, 4,  80, 6,  160, 8,  60, 10, 14, 12, 26, 14,
                                        12, 16,  24, 18, 48, 20, 96, 22, 192, 24, 72, 26, 16, 28, 32, 30};
static constexpr u8 duty_table[4] = {0x02, 0x06, 0x1E, 0xF9};  // bit n: step n high
static constexpr i32 FRAME_CYCLES = 7424;
// Pulses as the console's (512 per volume step); PCM as the DMC for the same value (192 per step). The
// chip's outputs are inverted against the console's.
static constexpr i32 PULSE_UNIT = -512, PCM_UNIT = -192;

static i32 pulse_level(const mmc5pulse_t &c) {
    if (c.length == 0 || !((duty_table[c.regs[0] >> 6] >> c.step) & 1)) return 0;
    return (c.regs[0] & 0x10) ? c.regs[0] & 15 : c.envdecay;
}

// The bits set in v.
static constexpr u8 ones8(u32 v) { return static_cast<u8>(v ? (v & 1) + ones8(v >> 1) : 0); }

// A span of many sequencer steps, summed over its whole turns of the duty sequence at once. Out of line,
// so that the usual span saves no registers for it.
[[gnu::noinline]] static i32 pulse_turns(mmc5pulse_t &c, int cycles, i32 period) {
    // Neither the volume nor the length moves within the span.
    const u8 duty = duty_table[c.regs[0] >> 6];
    const i32 volume = c.length == 0 ? 0 : (c.regs[0] & 0x10) ? c.regs[0] & 15 : c.envdecay;
    i32 sum = pulse_level(c) * c.countdown;
    const u32 rest = static_cast<u32>(cycles - c.countdown);
    const u32 from = (c.step + 1u) & 7;
    const u32 steps = rest / static_cast<u32>(period), left = rest - steps * static_cast<u32>(period);
    const u32 turned = ((duty >> from) | (duty << (8 - from))) & 0xFF;
    const u32 high = (steps >> 3) * ones8(duty) + ones8(turned & ((1u << (steps & 7)) - 1));
    sum += volume * period * static_cast<i32>(high);
    c.step = static_cast<u8>((from + steps) & 7);
    c.countdown = period - static_cast<i32>(left);
    return sum + pulse_level(c) * static_cast<i32>(left);
}

// Stepwise, every sequencer step in turn (the tests' reference); otherwise a span of many steps (a period
// far below the span, up to ultrasonic ones) goes to pulse_turns.
template <bool Stepwise>
static i32 pulse_run(mmc5pulse_t &c, int cycles) {
    // At musical pitches most spans hold no sequencer step.
    if (cycles < c.countdown) {
        c.countdown -= cycles;
        return pulse_level(c) * cycles;
    }
    i32 sum = 0;
    const i32 period = ((c.regs[2] | (c.regs[3] & 7) << 8) + 1) * 2;
    if (!Stepwise && cycles - c.countdown >= 3 * period) return pulse_turns(c, cycles, period);
    while (cycles >= c.countdown) {
        sum += pulse_level(c) * c.countdown;
        cycles -= c.countdown;
        c.step = (c.step + 1) & 7;
        c.countdown = period;
    }
    sum += pulse_level(c) * cycles;
    c.countdown -= cycles;
    return sum;
}

static void frame_clock(mmc5pulse_t &c) {
    const u8 v = c.regs[0];
    if (c.envstart) {
        c.envstart = false;
        c.envdecay = 15;
        c.envdivider = v & 15;
    } else if (c.envdivider == 0) {
        c.envdivider = v & 15;
        if (c.envdecay > 0)
            c.envdecay--;
        else if (v & 0x20)
            c.envdecay = 15;
    } else {
        c.envdivider--;
    }
    if (!(v & 0x20) && c.length > 0) c.length--;
}

// Spans without a sequencer step or a frame clock give the output as it stands: `quiet` counts the cycles
// to the first of them and the cycles passed meanwhile wait in `pending`, to be taken off the countdowns
// before anything reads or changes them. Every change of the state ends by working both out again.
static i32 quiet, pending, held;

static void mmc5_flush() {
    mmc5sound_t &s = MMC5sound;
    if (pending) {
        for (mmc5pulse_t &c : s.pulse) c.countdown -= pending;
        s.framecount -= pending;
    }
    pending = 0;
}

static void mmc5_hold() {
    const mmc5sound_t &s = MMC5sound;
    held = (pulse_level(s.pulse[0]) + pulse_level(s.pulse[1])) * PULSE_UNIT + s.pcm * PCM_UNIT;
    quiet = s.framecount;
    for (const mmc5pulse_t &c : s.pulse) quiet = c.countdown < quiet ? c.countdown : quiet;
}

template <bool Stepwise>
static i32 mmc5_pulses(int cycles) {
    mmc5sound_t &s = MMC5sound;
    if (cycles < s.framecount) {
        s.framecount -= cycles;
        return pulse_run<Stepwise>(s.pulse[0], cycles) + pulse_run<Stepwise>(s.pulse[1], cycles);
    }
    i32 sum = 0;
    int left = cycles;
    while (left > 0) {
        const int part = left < s.framecount ? left : s.framecount;
        sum += pulse_run<Stepwise>(s.pulse[0], part) + pulse_run<Stepwise>(s.pulse[1], part);
        left -= part;
        s.framecount -= part;
        if (s.framecount == 0) {
            s.framecount = FRAME_CYCLES;
            frame_clock(s.pulse[0]);
            frame_clock(s.pulse[1]);
        }
    }
    return sum;
}

template <bool Stepwise>
[[gnu::noinline]] static i32 mmc5_get(int cycles) {
    mmc5_flush();
    const i32 out =
        cycles <= 0 ? held : apu_div(mmc5_pulses<Stepwise>(cycles) * PULSE_UNIT, cycles) + MMC5sound.pcm * PCM_UNIT;
    mmc5_hold();
    return out;
}

i32 MMC5sound_GetSteps(int cycles) { return mmc5_get<true>(cycles); }

i32 MMC5sound_Get(int cycles) {
    if (cycles > 0 && cycles < quiet) {
        quiet -= cycles;
        pending += cycles;
        return held;
    }
    return mmc5_get<false>(cycles);
}

static void mmc5_write(u32 address, u8 value) {
    mmc5sound_t &s = MMC5sound;
    if (address >= 0x5000 && address <= 0x5007) {
        mmc5pulse_t &c = s.pulse[(address >> 2) & 1];
        const u32 r = address & 3;
        c.regs[r] = value;
        if (r == 3) {
            if (c.enabled) c.length = length_table[value >> 3];
            c.envstart = true;
            c.step = 0;
        }
        return;
    }
    switch (address) {
        case 0x5010:
            s.pcmmode = value & 0x81;
            break;
        case 0x5011:
            if (s.pcmmode & 1) break;
            // A zero is not played: it raises the IRQ instead, and any other value clears it.
            if (value == 0) {
                s.pcmirq = true;
            } else {
                s.pcm = value;
                s.pcmirq = false;
            }
            break;
        case 0x5015:
            for (int i = 0; i < 2; i++) {
                s.pulse[i].enabled = value & (1 << i);
                if (!s.pulse[i].enabled) s.pulse[i].length = 0;
            }
            break;
        default:
            break;
    }
}

void MMC5sound_Write(u32 address, u8 value) {
    expsound_sync();
    mmc5_flush();
    mmc5_write(address, value);
    mmc5_hold();
}

u8 MMC5sound_Read(u32 address) {
    expsound_sync();
    mmc5_flush();
    mmc5sound_t &s = MMC5sound;
    if (address == 0x5010) {
        const u8 v = s.pcmirq ? 0x80 : 0;
        s.pcmirq = false;
        return v;
    }
    if (address == 0x5015) return (s.pulse[0].length ? 1 : 0) | (s.pulse[1].length ? 2 : 0);
    return 0;
}

void MMC5sound_PCMRead(u32 address, u8 value) {
    expsound_sync();
    mmc5sound_t &s = MMC5sound;
    if (!(s.pcmmode & 1) || address < 0x8000 || address > 0xBFFF) return;
    mmc5_flush();
    if (value == 0) {
        s.pcmirq = true;
    } else {
        s.pcm = value;
        s.pcmirq = false;
    }
    mmc5_hold();
}

bool MMC5sound_IRQ() { return MMC5sound.pcmirq && (MMC5sound.pcmmode & 0x80); }

void MMC5sound_Load() {
    MMC5sound = {};
    MMC5sound_Reset();
}

void MMC5sound_Unload() {}

void MMC5sound_Reset() {
    MMC5sound = mmc5sound_t{};
    for (mmc5pulse_t &c : MMC5sound.pulse) c.countdown = 2;
    MMC5sound.framecount = FRAME_CYCLES;
    pending = 0;
    mmc5_hold();
}

void MMC5sound_State(payload_t &p) {
    mmc5sound_t &s = MMC5sound;
    mmc5_flush();
    for (mmc5pulse_t &c : s.pulse) {
        payload_u8s(p, c.regs, 4);
        payload_bool(p, c.enabled);
        payload_u8(p, c.step);
        payload_i32(p, c.countdown);
        payload_u8(p, c.length);
        payload_bool(p, c.envstart);
        payload_u8(p, c.envdivider);
        payload_u8(p, c.envdecay);
    }
    payload_u8(p, s.pcmmode);
    payload_u8(p, s.pcm);
    payload_bool(p, s.pcmirq);
    payload_i32(p, s.framecount);
    if (p.save) return;
    for (mmc5pulse_t &c : s.pulse) {
        c.step &= 7;
        if (c.countdown < 1 || c.countdown > 4096) c.countdown = 2;
        c.envdivider &= 15;
        c.envdecay &= 15;
    }
    s.pcmmode &= 0x81;
    if (s.framecount < 1 || s.framecount > FRAME_CYCLES) s.framecount = FRAME_CYCLES;
    mmc5_hold();
}
