// The console's sound unit. Timing is counted in output samples (16000 per second, 60 frames per second),
// not in CPU cycles: there is no frame sequencer, and the DMC's is the only interrupt.
#include "sound/apu.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "cpu/dead6502.hpp"
#include "platform/sound.hpp"
#include "shell/config.hpp"
#include "sound/expansion.hpp"

static apu_t apu;    // working state
static apu_t myapu;  // the context the machine keeps

static constexpr std::array<u8, 32> vbl_length = {5, 127, 10, 1, 19, 2,  40, 3,  80, 4,  30, 5,  7, 6,  13, 7,
                                                  6, 8,   12, 9, 24, 10, 48, 11, 96, 12, 36, 13, 8, 14, 16, 15};
static constexpr std::array<i32, 8> freq_limit = {1023, 1365, 1638, 1820, 1927, 1985, 2016, 2032};
static constexpr std::array<i32, 16> noise_freq = {4,   8,   16,  32,  64,  96,   128,  160,
                                                   202, 254, 380, 508, 762, 1016, 2034, 4068};
static constexpr std::array<i32, 16> dmc_clocks = {428, 380, 340, 320, 286, 254, 226, 214,
                                                   190, 160, 142, 128, 106, 85,  72,  54};
static constexpr std::array<i32, 4> duty_flip = {2, 4, 8, 12};

static std::array<i32, 16> decay_lut;
static std::array<i32, 32> vbl_lut;
static std::array<i32, 128> trilength_lut;

// The noise shift register is shared by every use and never reset, as on the console.
static u32 sreg = 0x4000;

// Sample production per frame: samplerate/refreshrate with the remainder carried, in even counts because
// the generator works in pairs; and the expansion chip's cycles per sample, fraction carried likewise.
static constexpr int FRAMESAMPLES_MAX = 2048;
static i16 framebuf[FRAMESAMPLES_MAX];
static i32 framecarry;
static i32 extcarry;  // 16.16

static void apu_build_luts(int n) {
    for (int i = 0; i < 16; i++) decay_lut[i] = (i + 1) * n;
    for (int i = 0; i < 32; i++) vbl_lut[i] = n * vbl_length[i];
    for (int i = 0; i < 128; i++) trilength_lut[i] = i * n / 4;
}

static void envelope(i32 &envcount, i32 envperiod, u8 &envlevel, bool loop) {
    envcount -= 4;
    while (envcount < 0) {
        envcount += envperiod;
        if (loop)
            envlevel = (envlevel + 1) & 15;
        else if (envlevel < 15)
            envlevel++;
    }
}

// Pulse 1 subtracts one more than pulse 2 on a negated sweep (ones' complement adder on the console).
static i32 apu_square(square_t &s, bool pulse1) {
    s.output -= s.output >> 7;
    if (!s.enabled || s.length == 0) return s.output;
    if (!s.loop) s.length--;
    envelope(s.envcount, s.envperiod, s.envlevel, s.loop);
    if (s.period < 8 || (!s.sweepnegate && s.period > s.periodlimit)) return s.output;
    if (s.sweepenabled && s.sweepshift != 0) {
        s.sweepcount -= 2;
        while (s.sweepcount < 0) {
            s.sweepcount += s.sweepperiod;
            i32 delta = s.period >> s.sweepshift;
            if (!s.sweepnegate)
                s.period += delta;
            else if (pulse1)
                s.period += ~delta;
            else
                s.period -= delta;
        }
    }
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
    s.output = sum / n;
    return s.output;
}

static i32 apu_triangle(triangle_t &t) {
    t.output -= t.output >> 7;
    if (!t.enabled || t.length == 0) return t.output + (t.output >> 2);
    if (t.counting) {
        if (t.linear > 0) t.linear--;
        if (!t.loop && t.length != 0) t.length--;
    } else if (!t.loop && t.startdelay != 0) {
        t.startdelay--;
        if (t.startdelay == 0) t.counting = true;
    }
    if (t.linear == 0 || t.period < 4) return t.output + (t.output >> 2);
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
    if (!n.loop) n.length--;
    envelope(n.envcount, n.envperiod, n.envlevel, n.loop);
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
    n.output = sum / count;
    return (n.output * 3) >> 2;
}

static void apu_dmcreload(dmc_t &d) {
    d.address = d.startaddress;
    d.bitsleft = d.startbits;
    d.irqflag = false;
}

// Runs on the emulation thread at the end of each frame, so its memory reads, cycle burns and IRQ
// request go straight to the CPU.
static i32 apu_dmc(dmc_t &d) {
    d.output -= d.output >> 7;
    if (d.bitsleft == 0) return (d.output * 3) >> 2;
    d.phase -= apu.cyclerate;
    while (d.phase < 0) {
        d.phase += d.period << 16;
        i32 g = d.bitsleft;
        if ((g & 7) == 0) {
            d.sample = dead6502_read(d.address);
            dead6502_burn(1);
            d.address = d.address == 0xFFFF ? 0x8000 : d.address + 1;
        }
        d.bitsleft = g - 1;
        if (d.bitsleft == 0) {
            if (d.loop) {
                apu_dmcreload(d);
            } else {
                if (d.irqenable) {
                    d.irqflag = true;
                    if (apu.irqfunc) apu.irqfunc();
                }
                d.enabled = false;
                break;
            }
        }
        if ((d.sample >> (7 - (g & 7))) & 1) {
            if (d.regs[1] <= 124) {
                d.regs[1] += 2;
                d.output += 512;
            }
        } else if (d.regs[1] >= 2) {
            d.regs[1] -= 2;
            d.output -= 512;
        }
    }
    return (d.output * 3) >> 2;
}

void apu_process(i16 *buffer, int count) {
    if (!buffer || count <= 0) return;
    apu.buffer = buffer;
    // Never set up (no apu_setparams yet): the periods are still 0 and the timer loops would not end.
    if (apu.samplesperframe <= 0) {
        std::memset(buffer, 0, static_cast<size_t>(count & ~1) * sizeof(i16));
        return;
    }
    const u8 mask = apu.mixmask;
    for (int i = 0; i < (count & ~1); i++) {
        // Every channel advances whether or not it is heard: length counters and the DMC are visible
        // to the game through $4015 and the IRQ.
        i32 c0 = apu_square(apu.square[0], true);
        i32 c1 = apu_square(apu.square[1], false);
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
        buffer[i] = static_cast<i16>(mix);
    }
}

void apu_endframe() {
    if (apu.refreshrate <= 0) return;
    framecarry += apu.samplerate;
    int n = (framecarry / apu.refreshrate) & ~1;
    framecarry -= n * apu.refreshrate;
    if (n > FRAMESAMPLES_MAX) n = FRAMESAMPLES_MAX;
    if (n <= 0) return;
    apu_process(framebuf, n);
    sound_queue(framebuf, n);
}

void apu_write(u32 address, u8 value) {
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
            s.length = vbl_lut[value >> 3];
            s.envlevel = 0;
            s.step = 0;
            break;
        }
        case 0x4008: {
            triangle_t &t = apu.triangle;
            t.regs[0] = value;
            t.loop = value & 0x80;
            if (!t.counting && t.length != 0) t.linear = trilength_lut[value & 0x7F];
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
            // Before the output is set up there is no rate; the channel is silent then anyway.
            t.startdelay = apu.cyclerate > 0 ? (228 << 16) / apu.cyclerate : 0;
            t.period = ((value & 7) << 8) + t.regs[1] + 1;
            t.length = vbl_lut[value >> 3];
            t.counting = false;
            t.linear = trilength_lut[t.regs[0] & 0x7F];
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
            n.length = vbl_lut[value >> 3];
            n.envlevel = 0;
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
            apu.dmc.startbits = value * 128 + 8;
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
            if (!(value & 0x10))
                d.bitsleft = 0;
            else if (d.bitsleft == 0) {
                d.address = d.startaddress;
                d.bitsleft = d.startbits;
            }
            d.irqflag = false;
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
    if (apu.dmc.enabled) v |= 0x10;
    if (apu.statusflag) v |= 0x40;
    if (apu.dmc.irqflag) v |= 0x80;
    if (apu.statusfunc) v |= apu.statusfunc();
    apu.statusflag = 0;
    return v;
}

void apu_reset(int) {
    for (u32 a = 0x4000; a <= 0x4013; a++) apu_write(a, 0);
    apu_write(0x4015, 0);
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
    // 16.16 fixed point; at most 16384 cycles per sample keeps the timers' sums inside 32 bits.
    double rate = basefreq * 65536.0 / samplerate + 0.5;
    apu.cyclerate = !(rate >= 1) ? 1 : rate > (1 << 30) ? (1 << 30) : static_cast<i32>(rate);
    framecarry = 0;
    extcarry = 0;
    apu_build_luts(apu.samplesperframe);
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
    apu = myapu;
    apu_setparams(basefreq, samplerate, refreshrate, samplebits);
    apu.mixmask = 0x3F;
    apu.filter = 2;
    myapu = apu;
    return &myapu;
}

void apu_destroy(apu_t **context) {
    if (!context) return;
    expsound_unload();
    *context = nullptr;
}

void apu_setcontext(apu_t *context) {
    if (context) apu = *context;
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
