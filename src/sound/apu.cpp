// The console's sound unit in CPU time: the frame counter's steps, the DMC's bits and fetches and the
// output samples happen at their CPU cycles, in order, whenever the machine brings the unit up to a cycle.
// The waveforms themselves are still made per output sample, averaged over the timer steps in it.
#include "sound/apu.hpp"

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "cart/chips/payload.hpp"
#include "cpu/dead6502.hpp"
#include "machine/scheduler.hpp"
#include "platform/sound.hpp"
#include "ppu/event.hpp"
#include "shell/config.hpp"
#include "sound/expansion.hpp"

static apu_t apu;    // working state
static apu_t myapu;  // the context the machine keeps

static constexpr std::array<u8, 32> vbl_length = {5, 127, 10, 1, 20, 2,  40, 3,  80, 4,  30, 5,  7, 6,  13, 7,
                                                  6, 8,   12, 9, 24, 10, 48, 11, 96, 12, 36, 13, 8, 14, 16, 15};
static constexpr std::array<i32, 8> freq_limit = {1023, 1365, 1638, 1820, 1927, 1985, 2016, 2032};
static constexpr std::array<i32, 16> noise_freq = {4,   8,   16,  32,  64,  96,   128,  160,
                                                   202, 254, 380, 508, 762, 1016, 2034, 4068};
// $D is 84: the DMC's timer runs on APU cycles (two CPU cycles), so every rate is even.
static constexpr std::array<i32, 16> dmc_clocks = {428, 380, 340, 320, 286, 254, 226, 214,
                                                   190, 160, 142, 128, 106, 84,  72,  54};
static constexpr std::array<i32, 4> duty_flip = {2, 4, 8, 12};

static std::array<i32, 16> decay_lut;
static std::array<i32, 32> vbl_lut;
static std::array<i32, 128> trilength_lut;

// The noise shift register is shared by every use and never reset, as on the console.
static u32 sreg = 0x4000;

// Samples made since the last end of frame wait here; the expansion chip's cycles per sample carry their
// fraction. A frame makes about 267; a full buffer goes to the output at once.
static constexpr int FRAMESAMPLES_MAX = 2048;
static i16 framebuf[FRAMESAMPLES_MAX];
static i16 *sink = framebuf;
static int sinkcount, sinkmax = FRAMESAMPLES_MAX;
static i32 extcarry;  // 16.16

constexpr u64 NEVER = ~u64{0};

// Frame counter steps in CPU cycles from the start of the sequence: quarter-frame clock, half-frame clock,
// frame interrupt flag, start of the next sequence.
enum : u8 { STEP_Q = 1, STEP_H = 2, STEP_IRQ = 4, STEP_WRAP = 8 };
struct framestep_t {
    u32 cycle;
    u8 what;
};
static constexpr framestep_t fourstep[] = {{7457, STEP_Q},
                                           {14913, STEP_Q | STEP_H},
                                           {22371, STEP_Q},
                                           {29828, STEP_IRQ},
                                           {29829, STEP_Q | STEP_H | STEP_IRQ},
                                           {29830, STEP_IRQ | STEP_WRAP}};
static constexpr framestep_t fivestep[] = {
    {7457, STEP_Q}, {14913, STEP_Q | STEP_H}, {22371, STEP_Q}, {37281, STEP_Q | STEP_H}, {37282, STEP_WRAP}};
// The first frame interrupt of a four-step sequence.
static constexpr u32 FRAMEIRQ_CYCLE = 29828;
// Cycles a DMC fetch takes from the CPU: a reload as the output unit empties the buffer, and the first
// load after $4015 starts a sample.
static constexpr int DMC_RELOADCYCLES = 4, DMC_LOADCYCLES = 3;

// In frame counter clocks: dividers of period value + 1, lengths in half frames (two per `vbl_length`
// frame), the linear counter in quarter frames.
static void apu_build_luts() {
    for (int i = 0; i < 16; i++) decay_lut[i] = i + 1;
    for (int i = 0; i < 32; i++) vbl_lut[i] = 2 * vbl_length[i];
    for (int i = 0; i < 128; i++) trilength_lut[i] = i;
}

// Quarter-frame clock of an envelope: a restart, or one step of the divider (period volume + 1).
static void envelope(i32 &envcount, i32 envperiod, u8 &envlevel, bool loop, bool &start) {
    if (start) {
        start = false;
        envlevel = 0;
        envcount = envperiod;
        return;
    }
    if (--envcount > 0) return;
    envcount = envperiod;
    if (envlevel < 15)
        envlevel++;
    else if (loop)
        envlevel = 0;
}

static inline bool square_muted(const square_t &s) {
    return s.period < 8 || (!s.sweepnegate && s.period > s.periodlimit);
}

// Pulse 1 subtracts one more than pulse 2 on a negated sweep (ones' complement adder on the console).
static void sweep(square_t &s, bool pulse1) {
    if (s.sweepcount <= 0 && s.sweepenabled && s.sweepshift != 0 && !square_muted(s)) {
        i32 delta = s.period >> s.sweepshift;
        if (!s.sweepnegate)
            s.period += delta;
        else if (pulse1)
            s.period += ~delta;
        else
            s.period -= delta;
    }
    if (s.sweepcount <= 0 || s.sweepreload) {
        s.sweepcount = s.sweepperiod - 1;
        s.sweepreload = false;
    } else {
        s.sweepcount--;
    }
}

static void quarterframe() {
    for (square_t &s : apu.square) envelope(s.envcount, s.envperiod, s.envlevel, s.loop, s.envstart);
    envelope(apu.noise.envcount, apu.noise.envperiod, apu.noise.envlevel, apu.noise.loop, apu.noise.envstart);
    triangle_t &t = apu.triangle;
    if (!t.counting)
        t.linear = trilength_lut[t.regs[0] & 0x7F];
    else if (t.linear > 0)
        t.linear--;
    if (!t.loop) t.counting = true;
}

static void halfframe() {
    for (int i = 0; i < 2; i++) {
        square_t &s = apu.square[i];
        if (!s.loop && s.length > 0) s.length--;
        sweep(s, i == 0);
    }
    if (!apu.triangle.loop && apu.triangle.length > 0) apu.triangle.length--;
    if (!apu.noise.loop && apu.noise.length > 0) apu.noise.length--;
}

[[gnu::always_inline]] static inline i32 apu_square(square_t &s) {
    s.output -= s.output >> 7;
    if (!s.enabled || s.length == 0 || square_muted(s)) return s.output;
    s.phase -= apu.cyclerate;
    if (s.phase >= 0) return s.output;
    i32 level = (s.constvolume ? s.volume : 15 - s.envlevel) * 256;
    i32 sum = 0, n = 0;
    do {
        s.phase += (s.period + 1) << 16;
        s.step = (s.step + 1) & 15;
        sum += s.step < s.dutysteps ? level : -level;
        n++;
    } while (s.phase < 0);
    s.output = apu_div(sum, n);
    return s.output;
}

static i32 apu_triangle(triangle_t &t) {
    t.output -= t.output >> 7;
    if (!t.enabled || t.length == 0 || t.linear == 0 || t.period < 4) return t.output + (t.output >> 2);
    t.phase -= apu.cyclerate;
    while (t.phase < 0) {
        t.phase += t.period << 16;
        t.step = (t.step + 1) & 31;
        t.output += (t.step & 16) ? -512 : 512;
    }
    return t.output + (t.output >> 2);
}

static i32 apu_noise(noise_t &n) {
    n.output -= n.output >> 7;
    if (!n.enabled || n.length == 0) return (n.output * 3) >> 2;
    n.phase -= apu.cyclerate;
    if (n.phase >= 0) return (n.output * 3) >> 2;
    i32 level = (n.constvolume ? n.volume : 15 - n.envlevel) * 256;
    i32 sum = 0, count = 0;
    do {
        n.phase += n.period << 16;
        u32 b = sreg & 1;
        sreg = ((((sreg & n.tap) != 0) ? 1u : 0u) ^ b) << 14 | (sreg >> 1);
        sum += b ? -level : level;
        count++;
    } while (n.phase < 0);
    n.output = apu_div(sum, count);
    return (n.output * 3) >> 2;
}

static i32 apu_dmc(dmc_t &d) {
    d.output -= d.output >> 7;
    return (d.output * 3) >> 2;
}

static void raise_irq() {
    if (apu.irqfunc) apu.irqfunc();
}

// A fetch into the empty buffer at the unit's current cycle: the CPU gives up the cycles of the DMA, and
// the last byte of a sample either restarts it (loop) or raises the DMC interrupt.
static void dmc_fetch(int cycles) {
    dmc_t &d = apu.dmc;
    d.buffer = dead6502_read(d.address);
    d.bufferfull = true;
    dead6502_burn(cycles);
    d.address = d.address == 0xFFFF ? 0x8000 : d.address + 1;
    if (--d.bytesleft == 0) {
        if (d.loop) {
            d.address = d.startaddress;
            d.bytesleft = d.startbits;
        } else if (d.irqenable) {
            d.irqflag = true;
            raise_irq();
        }
    }
}

// One bit of the output unit: bit 0 of the shift register moves the delta counter by 2 within 0-127; after
// eight bits the buffer (if full) becomes the next byte and a fetch refills it.
static void dmc_tick() {
    dmc_t &d = apu.dmc;
    if (!d.silence) {
        if (d.sample & 1) {
            if (d.regs[1] <= 125) {
                d.regs[1] += 2;
                d.output += 512;
            }
        } else if (d.regs[1] >= 2) {
            d.regs[1] -= 2;
            d.output -= 512;
        }
    }
    d.sample >>= 1;
    if (--d.bitsleft <= 0) {
        d.bitsleft = 8;
        if (d.bufferfull) {
            d.sample = d.buffer;
            d.bufferfull = false;
            d.silence = false;
        } else {
            d.silence = true;
        }
        if (d.bytesleft > 0 && !d.bufferfull) dmc_fetch(DMC_RELOADCYCLES);
    }
    d.nexttick += static_cast<u64>(d.period);
}

// Nothing to play and nothing to fetch: the bits up to `cycle` change nothing but the bit count, so they
// pass at once (a sample's first bit then still starts on the timer's beat).
static void dmc_idle(u64 cycle) {
    dmc_t &d = apu.dmc;
    if (d.nexttick > cycle || d.period <= 0) return;
    const u64 ticks = (cycle - d.nexttick) / static_cast<u64>(d.period) + 1;
    d.nexttick += ticks * static_cast<u64>(d.period);
    d.bitsleft = static_cast<i32>((static_cast<u64>(d.bitsleft) + 8 - ticks % 8 - 1) % 8 + 1);
    d.sample = 0;
}

static inline bool dmc_idle_now(const dmc_t &d) { return d.silence && !d.bufferfull && d.bytesleft == 0; }

static void framecounter_step() {
    const framestep_t *steps = apu.framemode ? fivestep : fourstep;
    const framestep_t &st = steps[apu.framestep];
    if (st.what & STEP_Q) quarterframe();
    if (st.what & STEP_H) halfframe();
    if ((st.what & STEP_IRQ) && !apu.frameinhibit && !apu.statusflag) {
        apu.statusflag = 1;
        raise_irq();
    }
    if (st.what & STEP_WRAP) {
        apu.framestart += st.cycle;
        apu.framestep = 0;
    } else {
        apu.framestep++;
    }
}

static void framecounter_restart() {
    apu.framestart = apu.framereset;
    apu.framereset = NEVER;
    apu.framemode = apu.pending4017 >> 7;
    apu.framestep = 0;
    // Five-step mode clocks everything once as it starts.
    if (apu.framemode) {
        quarterframe();
        halfframe();
    }
}

static inline u64 framecounter_next() {
    const framestep_t *steps = apu.framemode ? fivestep : fourstep;
    return apu.framestart + steps[apu.framestep].cycle;
}

static void make_sample() {
    const u8 mask = apu.mixmask;
    // Every channel advances whether or not it is heard.
    i32 c0 = apu_square(apu.square[0]);
    i32 c1 = apu_square(apu.square[1]);
    i32 c2 = apu_triangle(apu.triangle);
    i32 c3 = apu_noise(apu.noise);
    i32 c4 = apu_dmc(apu.dmc);
    std::int64_t mix = 0;
    if (mask & 0x01) mix += c0;
    if (mask & 0x02) mix += c1;
    if (mask & 0x04) mix += c2;
    if (mask & 0x08) mix += c3;
    if (mask & 0x10) mix += c4;
    // The chips run on the real CPU cycles of each sample and, like the channels, whether heard or not.
    extcarry += apu.cyclerate;
    const int cycles = extcarry >> 16;
    extcarry &= 0xFFFF;
    const i32 e = expsound_get(cycles);
    if (mask & 0x20) mix += e;
    if (mix > 32767) mix = 32767;
    if (mix < -32768) mix = -32768;
    sink[sinkcount++] = static_cast<i16>(mix);
    if (sinkcount == sinkmax && sink == framebuf) {
        sound_queue(framebuf, sinkcount);
        sinkcount = 0;
    }
}

void apu_run(u64 cycle) {
    // Never set up (no apu_setparams yet): there is no sample rate to run at.
    if (apu.cyclerate <= 0 || cycle <= apu.cycle) return;
    // The frame counter and the DMC move on: the scheduler asks for the next cycle again.
    sched_touch();
    // The frame counter's next event moves only when it acts.
    u64 f = apu.framereset < framecounter_next() ? apu.framereset : framecounter_next();
    // An idle DMC stays idle through the run (only a register write wakes it) and nothing in the run reads its
    // bit clock, so its bits pass in one go where the run stops.
    bool idle = dmc_idle_now(apu.dmc);
    for (;;) {
        u64 t = apu.nextsample >> 16;
        int what = 0;  // 0 sample, 1 frame counter, 2 DMC bit
        if (f < t) {
            t = f;
            what = 1;
        }
        if (!idle && apu.dmc.nexttick < t) {
            t = apu.dmc.nexttick;
            what = 2;
        }
        if (t > cycle) break;
        apu.cycle = t;
        if (what == 0) {
            make_sample();
            apu.nextsample += static_cast<u64>(apu.cyclerate);
            if (sink != framebuf && sinkcount == sinkmax) {
                if (idle) dmc_idle(t);
                return;
            }
        } else if (what == 1) {
            if (apu.framereset <= framecounter_next())
                framecounter_restart();
            else
                framecounter_step();
            f = apu.framereset < framecounter_next() ? apu.framereset : framecounter_next();
        } else {
            dmc_tick();
            idle = dmc_idle_now(apu.dmc);
        }
    }
    if (idle) dmc_idle(cycle);
    apu.cycle = cycle;
}

void apu_setframecounter(u8 value) {
    apu.reg4017 = apu.pending4017 = value;
    apu.framemode = value >> 7;
    apu.frameinhibit = value & 0x40;
    apu.framestep = 0;
    apu.framestart = apu.cycle;
    apu.framereset = NEVER;
    apu.statusflag = 0;
    sched_changed();
}

bool apu_irq() { return apu.statusflag || apu.dmc.irqflag; }

// The scheduler stops the CPU for the frame interrupt and for the DMC's fetches (their cycle steals and
// its interrupt); everything else waits for the next register access or the end of the frame.
static u64 apu_next() {
    u64 next = NEVER;
    if (apu.framereset != NEVER) next = apu.framereset;
    if (!apu.frameinhibit && !apu.statusflag) {
        u64 irq;
        if (apu.framereset != NEVER)
            irq = (apu.pending4017 & 0x80) ? NEVER : apu.framereset + FRAMEIRQ_CYCLE;
        else if (apu.framemode)
            irq = NEVER;
        else
            irq = apu.framestart + FRAMEIRQ_CYCLE;
        if (irq < next) next = irq;
    }
    const dmc_t &d = apu.dmc;
    if (d.bytesleft > 0) {
        // The next fetch comes with the bit that empties the output unit.
        u64 fetch = d.nexttick + static_cast<u64>(d.bitsleft - 1) * static_cast<u64>(d.period);
        if (fetch < next) next = fetch;
    }
    return next;
}

static const sched_source_t apu_source = {apu_next, apu_run, true};

void apu_process(i16 *buffer, int count) {
    if (!buffer || count <= 0) return;
    apu.buffer = buffer;
    if (apu.samplesperframe <= 0 || apu.cyclerate <= 0) {
        std::memset(buffer, 0, static_cast<size_t>(count & ~1) * sizeof(i16));
        return;
    }
    i16 *const savedsink = sink;
    const int savedcount = sinkcount, savedmax = sinkmax;
    sink = buffer;
    sinkcount = 0;
    sinkmax = count & ~1;
    while (sinkcount < sinkmax) apu_run(apu.nextsample >> 16);
    sink = savedsink;
    sinkcount = savedcount;
    sinkmax = savedmax;
}

void apu_endframe() {
    apu_run(sched_cycle());
    if (sinkcount > 0) sound_queue(framebuf, sinkcount);
    sinkcount = 0;
}

void apu_write(u32 address, u8 value) {
    // The DMC's rate, the channels' enables and the frame counter decide the next due cycle.
    if (address == 0x4010 || address == 0x4015 || address == 0x4017) sched_touch();
    switch (address) {
        case 0x4000:
        case 0x4004: {
            square_t &s = apu.square[(address >> 2) & 1];
            s.regs[0] = value;
            s.dutysteps = duty_flip[value >> 6];
            s.loop = value & 0x20;
            s.constvolume = value & 0x10;
            s.volume = value & 15;
            s.envperiod = decay_lut[value & 15];
            break;
        }
        case 0x4001:
        case 0x4005: {
            square_t &s = apu.square[(address >> 2) & 1];
            s.regs[1] = value;
            s.sweepenabled = value & 0x80;
            s.sweepperiod = decay_lut[(value >> 4) & 7];
            s.sweepnegate = value & 0x08;
            s.sweepshift = value & 7;
            s.periodlimit = freq_limit[value & 7];
            s.sweepreload = true;
            break;
        }
        case 0x4002:
        case 0x4006: {
            square_t &s = apu.square[(address >> 2) & 1];
            s.regs[2] = value;
            s.period = (s.period & ~0xFF) | value;
            break;
        }
        case 0x4003:
        case 0x4007: {
            square_t &s = apu.square[(address >> 2) & 1];
            s.regs[3] = value;
            s.period = (s.period & 0xFF) | (value & 7) << 8;
            // A length loads only into an enabled channel.
            if (s.enabled) s.length = vbl_lut[value >> 3];
            s.envstart = true;
            s.step = 0;
            break;
        }
        case 0x4008: {
            triangle_t &t = apu.triangle;
            t.regs[0] = value;
            t.loop = value & 0x80;
            break;
        }
        case 0x400A: {
            triangle_t &t = apu.triangle;
            t.regs[1] = value;
            t.period = ((t.regs[2] & 7) << 8) + value + 1;
            break;
        }
        case 0x400B: {
            triangle_t &t = apu.triangle;
            t.regs[2] = value;
            t.period = ((value & 7) << 8) + t.regs[1] + 1;
            if (t.enabled) t.length = vbl_lut[value >> 3];
            t.counting = false;
            break;
        }
        case 0x400C: {
            noise_t &n = apu.noise;
            n.regs[0] = value;
            n.loop = value & 0x20;
            n.constvolume = value & 0x10;
            n.volume = value & 15;
            n.envperiod = decay_lut[value & 15];
            break;
        }
        case 0x400E: {
            noise_t &n = apu.noise;
            n.regs[1] = value;
            n.period = noise_freq[value & 15];
            n.tap = (value & 0x80) ? 0x40 : 0x02;
            break;
        }
        case 0x400F: {
            noise_t &n = apu.noise;
            n.regs[2] = value;
            if (n.enabled) n.length = vbl_lut[value >> 3];
            n.envstart = true;
            break;
        }
        case 0x4010: {
            dmc_t &d = apu.dmc;
            d.regs[0] = value;
            d.period = dmc_clocks[value & 15];
            d.loop = value & 0x40;
            d.irqenable = value & 0x80;
            if (!d.irqenable) d.irqflag = false;
            break;
        }
        case 0x4011: {
            dmc_t &d = apu.dmc;
            d.output += ((value & 0x7F) - d.regs[1]) * 256;
            d.regs[1] = value & 0x7F;
            break;
        }
        case 0x4012:
            apu.dmc.regs[2] = value;
            apu.dmc.startaddress = 0xC000 + value * 64u;
            break;
        case 0x4013:
            apu.dmc.regs[3] = value;
            apu.dmc.startbits = value * 16 + 1;
            break;
        case 0x4015: {
            dmc_t &d = apu.dmc;
            d.enabled = value & 0x10;
            apu.enablereg = value;
            for (int i = 0; i < 2; i++) {
                apu.square[i].enabled = value & (1 << i);
                if (!apu.square[i].enabled) apu.square[i].length = 0;
            }
            apu.noise.enabled = value & 0x08;
            if (!apu.noise.enabled) apu.noise.length = 0;
            triangle_t &t = apu.triangle;
            if (value & 0x04) {
                t.enabled = true;
            } else {
                t.enabled = false;
                t.length = t.linear = 0;
                t.counting = false;
                t.startdelay = 0;
            }
            d.irqflag = false;
            if (!(value & 0x10)) {
                d.bytesleft = 0;
            } else if (d.bytesleft == 0) {
                // From silence the bit clock starts with the sample. On the console it runs free, but its
                // phase is not in a saved state, and a loaded state must go on as the machine that saved it.
                if (dmc_idle_now(d)) {
                    d.nexttick = apu.cycle + static_cast<u64>(d.period);
                    d.bitsleft = 8;
                }
                d.address = d.startaddress;
                d.bytesleft = d.startbits;
                if (!d.bufferfull) dmc_fetch(DMC_LOADCYCLES);
                sched_changed();
            }
            break;
        }
        case 0x4017: {
            // The sequence restarts 3 or 4 cycles after the write, by the CPU cycle's half of the APU cycle;
            // until then the old one runs on. Inhibit clears the frame interrupt at once.
            apu.reg4017 = value;
            apu.pending4017 = value;
            apu.frameinhibit = value & 0x40;
            if (apu.frameinhibit) apu.statusflag = 0;
            apu.framereset = apu.cycle + ((apu.cycle & 1) ? 4 : 3);
            sched_changed();
            break;
        }
        default:
            break;
    }
}

u8 apu_read(u32 address) {
    if (address != 0x4015) return static_cast<u8>(address >> 8);
    u8 v = 0;
    if (apu.square[0].enabled && apu.square[0].length != 0) v |= 0x01;
    if (apu.square[1].enabled && apu.square[1].length != 0) v |= 0x02;
    if (apu.triangle.enabled && apu.triangle.length != 0) v |= 0x04;
    if (apu.noise.enabled && apu.noise.length != 0) v |= 0x08;
    if (apu.dmc.bytesleft > 0) v |= 0x10;
    if (apu.statusflag) v |= 0x40;
    if (apu.dmc.irqflag) v |= 0x80;
    if (apu.statusfunc) v |= apu.statusfunc();
    if (apu.statusflag) sched_touch();  // no frame interrupt left to stop for
    apu.statusflag = 0;
    return v;
}

void apu_reset(int hard) {
    for (u32 a = 0x4000; a <= 0x4013; a++) apu_write(a, 0);
    apu_write(0x4015, 0);
    dmc_t &d = apu.dmc;
    d.bufferfull = false;
    d.silence = true;
    d.bitsleft = 8;
    d.sample = 0;
    d.nexttick = apu.cycle + static_cast<u64>(d.period);
    // The frame counter starts as if its last value ($00 at power-on) had been written 9 cycles before the
    // first instruction, so its sequence began 6 cycles before it.
    if (hard) apu.reg4017 = 0;
    apu.framemode = apu.reg4017 >> 7;
    apu.frameinhibit = apu.reg4017 & 0x40;
    apu.pending4017 = apu.reg4017;
    apu.framestep = 0;
    apu.framestart = apu.cycle >= 6 ? apu.cycle - 6 : 0;
    apu.framereset = NEVER;
    apu.statusflag = 0;
    sched_changed();
    expsound_reset();
}

void apu_setparams(double basefreq, int samplerate, int refreshrate, int samplebits) {
    if (basefreq == 0) basefreq = 1789772.7272727273;
    // Zero rates would stop every timer loop from ending; the machine never asks for them.
    if (samplerate < 1) samplerate = 1;
    if (refreshrate < 1) refreshrate = 1;
    apu.basefreq = basefreq;
    apu.samplerate = samplerate;
    apu.refreshrate = refreshrate;
    apu.samplebits = samplebits;
    apu.samplesperframe = samplerate / refreshrate;
    if (apu.samplesperframe < 1) apu.samplesperframe = 1;
    // 16.16 fixed point; at most 16384 cycles per sample keeps the timers' sums inside 32 bits. The display
    // shows `refreshrate` frames a second while the console makes 60.1 (a frame is 89342/3 CPU cycles), so
    // a sample spans the cycles that keep samplerate/refreshrate samples per frame: the device then gets
    // what it plays, at a pitch 0.16% low.
    double rate = (PPU_FRAMECYCLES / 3.0) * refreshrate * 65536.0 / samplerate + 0.5;
    apu.cyclerate = !(rate >= 1) ? 1 : rate > (1 << 30) ? (1 << 30) : static_cast<i32>(rate);
    apu.nextsample = (apu.cycle << 16) + static_cast<u64>(apu.cyclerate);
    extcarry = 0;
    apu_build_luts();
    apu_reset(1);
}

apu_t *apu_create(double basefreq, int samplerate, int refreshrate, int samplebits, void (*irqfunc)()) {
    // A new machine starts without the last image's chips.
    expsound_unload();
    myapu = apu_t{};
    myapu.process = apu_process;
    myapu.ext = nullptr;
    myapu.irqfunc = irqfunc;
    myapu.statusfunc = nullptr;
    sound_setcallback(config.soundenabled ? apu_process : nullptr);
    myapu.cycle = sched_cycle();
    myapu.framereset = NEVER;
    sinkcount = 0;
    apu = myapu;
    sched_add(&apu_source);
    apu_setparams(basefreq, samplerate, refreshrate, samplebits);
    apu.mixmask = 0x3F;
    apu.filter = 2;
    myapu = apu;
    return &myapu;
}

void apu_destroy(apu_t **context) {
    if (!context) return;
    expsound_unload();
    sched_remove(&apu_source);
    *context = nullptr;
}

// The unit's clock stays where the machine is: a context from long ago would otherwise have the whole
// time since then to catch up on.
void apu_setcontext(apu_t *context) {
    if (!context) return;
    const apu_t now = apu;
    apu = *context;
    apu.cycle = now.cycle;
    apu.nextsample = now.nextsample;
    apu.framestart = now.framestart;
    apu.framestep = now.framestep;
    apu.framereset = now.framereset;
    apu.dmc.nexttick = now.dmc.nexttick;
    if (apu.framereset == 0) apu.framereset = NEVER;
    sched_touch();
}

void apu_getcontext(apu_t *context) {
    if (context) *context = apu;
}

void apu_setchan(int channel, int on) {
    if (channel < 0 || channel > 5) return;
    if (on)
        apu.mixmask |= static_cast<u8>(1 << channel);
    else
        apu.mixmask &= static_cast<u8>(~(1 << channel));
}

void apu_setfilter(int type) { apu.filter = type; }

void apu_setext(apu_t *context, const soundchip_t *chip) {
    if (!context) return;
    context->ext = chip;
    // One chip per board: attaching unloads the one attached before.
    expsound_attachchip(chip);
    apu = *context;
}

void apu_enable() { sound_setcallback(apu_process); }

void apu_disable() { sound_setcallback(nullptr); }

// A loaded state sets the machine's clock anywhere: the unit's own times move with it, so it neither
// waits for the clock to come back nor catches up at once on time that never passed.
void apu_rebase() {
    const u64 now = sched_cycle();
    if (now == apu.cycle) return;
    // Unsigned: times already behind the unit's clock wrap on the way and come back.
    const u64 delta = now - apu.cycle;
    apu.cycle = now;
    apu.nextsample += delta << 16;
    apu.framestart += delta;
    if (apu.framereset != NEVER) apu.framereset += delta;
    apu.dmc.nexttick += delta;
    sched_changed();
}

void apu_timing(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    if (mode == 1) apu_run(sched_cycle());
    payload_t p = payload_open_sized(mode, data, APU_TIMINGBYTES);
    dmc_t &d = apu.dmc;
    u8 version = 1, step = static_cast<u8>(apu.framestep);
    u32 since = static_cast<u32>(apu.cycle - apu.framestart);
    u32 reset = apu.framereset == NEVER ? ~0u : static_cast<u32>(apu.framereset - apu.cycle);
    u32 tick = static_cast<u32>(d.nexttick - apu.cycle);
    u16 address = static_cast<u16>(d.address);
    u32 bytes = static_cast<u32>(d.bytesleft), bits = static_cast<u32>(d.bitsleft);
    bool status = apu.statusflag != 0;
    payload_u8(p, version);
    payload_u8(p, step);
    payload_le32(p, since);
    payload_le32(p, reset);
    payload_u8(p, apu.pending4017);
    payload_bool(p, status);
    payload_le16(p, address);
    payload_le32(p, bytes);
    payload_le32(p, bits);
    payload_le32(p, tick);
    payload_u8(p, d.sample);
    payload_u8(p, d.buffer);
    payload_bool(p, d.bufferfull);
    payload_bool(p, d.silence);
    payload_bool(p, d.irqflag);
    assert(p.pos <= APU_TIMINGBYTES);
    if (mode == 1) return;
    // The frame counter: the step must lie in its sequence and the time since its start within it.
    const int steps = apu.framemode ? static_cast<int>(std::size(fivestep)) : static_cast<int>(std::size(fourstep));
    const framestep_t *seq = apu.framemode ? fivestep : fourstep;
    if (step >= steps || since > static_cast<u32>(seq[step].cycle)) step = 0, since = 0;
    apu.framestep = step;
    apu.framestart = apu.cycle - since;
    apu.framereset = reset <= 4 ? apu.cycle + reset : NEVER;
    apu.statusflag = status ? 1 : 0;
    // The DMC: a byte count a sample can have, bits of one byte, the next bit within one period.
    d.address = address;
    d.bytesleft = static_cast<i32>(bytes <= 4081 ? bytes : 0);
    d.bitsleft = static_cast<i32>(bits >= 1 && bits <= 8 ? bits : 8);
    d.nexttick = apu.cycle + (tick <= static_cast<u32>(d.period) ? tick : static_cast<u32>(d.period));
    sched_changed();
}
