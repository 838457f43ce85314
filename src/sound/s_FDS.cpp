// The disk system's wave channel. Wave and modulator units tick every 16 CPU cycles; the envelopes count
// in CPU cycles, 8 * (speed + 1) * ($408A + 1) per step.
#include "sound/s_FDS.hpp"

#include <cstdint>
#include <initializer_list>

#include "sound/expansion.hpp"

fdssound_t FDSsound;
const soundchip_t fdssound = {FDSsound_Load, FDSsound_Unload, FDSsound_Reset, FDSsound_Get};

static constexpr i8 mod_delta[8] = {0, 1, 2, 4, 0, -4, -2, -1};
// Master volume 1, 2/3, 2/4, 2/5, in thirtieths.
static constexpr i32 master_vol[4] = {30, 20, 15, 12};
// Mix units per (level >> 6), 10 fractional bits: a square of samples 0 and 63 at full gain and master
// volume near 440 Hz comes out of the board's filter 7 dB above an APU pulse.
static constexpr i32 GAIN = 20690;

static bool wave_halted() { return FDSsound.regs[3] & 0x80; }

// $4023 bit 1 on the disk system: clear, the sound registers ignore writes and the unit stands silent.
static bool soundon = true;

static void fds_derive(const fdssound_t &s);
void FDSsound_Enable(bool on) {
    soundon = on;
    fds_derive(FDSsound);
}
static bool mod_halted() { return FDSsound.regs[7] & 0x80; }

u32 FDSsound_Pitch() {
    const fdssound_t &s = FDSsound;
    const u32 freq = s.regs[2] | (s.regs[3] & 15) << 8;
    i32 t = s.counter * s.mod.gain;
    if (t >= 0 && (t & 15)) t += 32;
    const u32 p = static_cast<u32>((t + 1024) >> 4) & 0xFF;
    return (freq * p) & 0xFFFFF;
}

static i32 env_period(const fdsenv_t &e) { return 8 * (e.speed + 1) * (FDSsound.regs[10] + 1); }

static void env_run(fdsenv_t &e, int cycles) {
    if (e.mode & 0x80) return;
    e.timer -= cycles;
    while (e.timer <= 0) {
        e.timer += env_period(e);
        if (e.mode & 0x40) {
            if (e.gain < 32) e.gain++;
        } else if (e.gain > 0) {
            e.gain--;
        }
    }
}

// The wave pitch, refreshed when the counter, the modulator gain or the frequency changes.
static u32 pitch;

// One tick of the modulator: its accumulator, and at a table step the counter and the pitch.
static inline void fds_modtick(fdssound_t &s) {
    if (!mod_halted()) {
        const u32 pos = s.modacc >> 12;
        // Bit 6 of $4087 steps the table on every tick whatever the frequency.
        if (s.regs[7] & 0x40)
            s.modacc = (((pos + 1) & 63) << 12) | (s.modacc & 0xFFF);
        else
            s.modacc = (s.modacc + (s.regs[6] | (s.regs[7] & 15) << 8)) & 0x3FFFF;
        if ((s.modacc >> 12) != pos) {
            const u8 e = s.modtable[pos >> 1];
            if (e == 4)
                s.counter = 0;
            else
                s.counter = static_cast<i8>(((s.counter + mod_delta[e] + 64) & 127) - 64);
            pitch = FDSsound_Pitch();
        }
    }
}

static void fds_tick(fdssound_t &s) {
    fds_modtick(s);
    if (!wave_halted()) {
        const u32 before = s.waveacc;
        s.waveacc = (s.waveacc + pitch) & 0xFFFFFF;
        if ((s.waveacc >> 18) < (before >> 18)) s.latchedgain = s.vol.gain < 32 ? s.vol.gain : 32;
    }
}

// The wave's 64 levels (>> 6) at the latched gain and master volume, rebuilt when either or the wave RAM
// changes; twice over, so that a span whose passes of position 0 keep the latched gain runs on past
// position 63 without folding its position back.
static i32 levels[128];
static u8 levels_gain = 0xFF, levels_master;
static bool levels_stale = true;

[[gnu::noinline]] static void fds_buildlevels(const fdssound_t &s, u8 master) {
    for (int i = 0; i < 128; i++) levels[i] = s.wave[i & 63] * s.latchedgain * master_vol[master] >> 6;
    levels_gain = s.latchedgain;
    levels_master = master;
    levels_stale = false;
}

// Whether the levels stand as the usual span's path last left them: anything else that may move the latched
// gain, the wave or the master volume clears it.
static bool levels_ok;

static inline const i32 *fds_levels(const fdssound_t &s) {
    const u8 master = s.regs[9] & 3;
    if (levels_stale || levels_gain != s.latchedgain || levels_master != master) fds_buildlevels(s, master);
    return levels;
}

// Worked out from the registers when written: the modulator's frequency, its step forced on every tick
// ($4087 bit 6), and whether the envelopes stand still (both off, or stopped by $4083 or $408A).
static u32 modfreq;
static bool forcestep, envidle;
// Whether the usual span's path applies: the wave running and heard, the sound on.
static bool fastok;
// The plainest span's conditions together (the above, the envelopes idle, the levels standing, the table
// not forced to step on every tick, the wave's passes of position 0 keeping the latched gain), and the
// modulator's frequency as that path counts it (0 halted).
static bool plain;
static u32 plainmod;
// While plain, the ticks before the modulator's table next steps (as good as endless while it cannot); 0
// otherwise. The plain span leaves the modulator's accumulator in the record behind: it has run
// `plainfrom` - `plainleft` ticks since; fds_catchup brings it up to date before anything else reads it.
static u32 plainleft, plainfrom;

static void fds_catchup() {
    FDSsound.modacc += (plainfrom - plainleft) * plainmod;
    plainfrom = plainleft;
}

// Whether the wave's next pass of position 0 latches the gain already latched.
static bool gain_steady(const fdssound_t &s) { return s.latchedgain == (s.vol.gain < 32 ? s.vol.gain : 32); }

static void fds_plain() {
    fds_catchup();
    const fdssound_t &s = FDSsound;
    const bool halted = s.regs[7] & 0x80;
    plain = fastok && envidle && levels_ok && (halted || !forcestep) && gain_steady(s);
    plainmod = halted ? 0 : modfreq;
    plainleft = plainfrom = !plain ? 0 : plainmod ? (0xFFF - (s.modacc & 0xFFF)) / plainmod : 0xFFFFFFFF;
}

// Anything that may move what the plain span relies on.
static void fds_unplain() {
    fds_catchup();
    levels_ok = plain = false;
    plainleft = plainfrom = 0;
}

static void fds_derive(const fdssound_t &s) {
    fastok = !(s.regs[9] & 0x80) && !wave_halted() && soundon;
    modfreq = s.regs[6] | (s.regs[7] & 15) << 8;
    forcestep = s.regs[7] & 0x40;
    envidle = wave_halted() || (s.regs[3] & 0x40) || s.regs[10] == 0 || (s.vol.mode & s.mod.mode & 0x80);
    fds_plain();
}

static i32 fds_level(const fdssound_t &s) {
    return s.wave[(s.waveacc >> 18) & 63] * s.latchedgain * master_vol[s.regs[9] & 3];
}

// Envelopes step only while both the wave and the envelopes run and $408A is not 0.
static void fds_envelopes(fdssound_t &s, int cycles) {
    if (!wave_halted() && !(s.regs[3] & 0x40) && s.regs[10] != 0) {
        const u8 modgain = s.mod.gain;
        env_run(s.vol, cycles);
        env_run(s.mod, cycles);
        if (s.mod.gain != modgain) pitch = FDSsound_Pitch();
    }
}

// The mean of the span's level sum in mix units, through the board's one-pole low-pass near 2 kHz:
// alpha = x / (1 + x) with x = 2 pi 2000 / 1789773 per cycle (460 in 16.16); alpha in 12 bits.
static constexpr i32 filter_alpha(int cycles) {
    const i32 x = cycles * 460;
    return x / (((65536 + x) >> 12) + 1);
}

// The usual span lengths' alphas worked out once (spans alternate between two lengths at most rates).
struct alphas_t {
    i32 v[256];
    constexpr alphas_t() : v() {
        for (int c = 0; c < 256; c++) v[c] = filter_alpha(c);
    }
};
static constexpr alphas_t alphas;

// The span's mean in mix units for the usual lengths: GAIN / cycles in 21 fractional bits (31 with the
// gain's own 10), small enough for one signed 32 x 32 multiply from 21 cycles up.
static constexpr int MEAN_MIN = 21;
struct means_t {
    i32 v[256];
    constexpr means_t() : v() {
        for (int c = MEAN_MIN; c < 256; c++) v[c] = static_cast<i32>((static_cast<std::int64_t>(GAIN) << 21) / c);
    }
};
static constexpr means_t means;

// The filter for a span of MEAN_MIN to 255 cycles.
static inline i32 fds_filter_usual(fdssound_t &s, i32 sum, int cycles) {
    const i32 mean = static_cast<i32>(static_cast<std::int64_t>(sum) * means.v[cycles] >> 31);
    s.filtered += (mean - s.filtered) * alphas.v[cycles] >> 12;
    return s.filtered;
}

static inline i32 fds_filter(fdssound_t &s, i32 sum, int cycles) {
    if (cycles >= MEAN_MIN && cycles < 256) return fds_filter_usual(s, sum, cycles);
    const i32 alpha = cycles < 256 ? alphas.v[cycles] : filter_alpha(cycles);
    const i32 mean = apu_div(sum, cycles) * GAIN >> 10;
    s.filtered += (mean - s.filtered) * alpha >> 12;
    return s.filtered;
}

// The tick-by-tick reference of the tests.
i32 FDSsound_GetTicks(int cycles) {
    fdssound_t &s = FDSsound;
    fds_unplain();
    if (cycles <= 0) return s.filtered;
    if (!soundon) return fds_filter(s, 0, cycles);
    fds_envelopes(s, cycles);
    // The output holds its level while the wave RAM is open for writing.
    const bool hold = s.regs[9] & 0x80;
    i32 out = fds_level(s) >> 6;
    i32 sum = 0;
    int left = cycles;
    while (left >= s.prescaler) {
        sum += out * s.prescaler;
        left -= s.prescaler;
        s.prescaler = 16;
        const u32 pos = s.waveacc >> 18;
        const u8 gain = s.latchedgain;
        fds_tick(s);
        if (!hold && ((s.waveacc >> 18) != pos || s.latchedgain != gain)) out = fds_level(s) >> 6;
    }
    sum += out * left;
    s.prescaler -= left;
    return fds_filter(s, sum, cycles);
}

// The same with the modulator skipped over when its table does not step in the span (one check instead of a
// step per tick), and the wave skipped over when its position does not move.
[[gnu::noinline]] static i32 fds_get_general(int cycles) {
    fdssound_t &s = FDSsound;
    fds_unplain();
    if (cycles <= 0) return s.filtered;
    if (!soundon) return fds_filter(s, 0, cycles);
    if (cycles < s.prescaler) {
        fds_envelopes(s, cycles);
        s.prescaler -= cycles;
        return fds_filter(s, (fds_level(s) >> 6) * cycles, cycles);
    }
    const u32 ticks = 1 + (static_cast<u32>(cycles - s.prescaler) >> 4);
    if (!mod_halted() && (forcestep || (s.modacc & 0xFFF) + ticks * modfreq >= 0x1000))
        return FDSsound_GetTicks(cycles);
    if (!envidle) fds_envelopes(s, cycles);
    if (!mod_halted()) s.modacc += ticks * modfreq;
    const bool hold = s.regs[9] & 0x80;
    // Cycles after the span's last tick.
    const int tail = cycles - s.prescaler - static_cast<int>(ticks - 1) * 16;
    i32 sum;
    if (!hold && !wave_halted() && s.waveacc + ticks * pitch <= 0xFFFFFF) {
        // The wave does not come back to position 0 in the span, so the gain stays: each tick's level
        // comes from the wave's levels at that gain.
        const i32 *level = fds_levels(s);
        u32 acc = s.waveacc;
        i32 ticksum = 0;
        sum = level[acc >> 18] * s.prescaler;
        for (u32 t = 0; t < ticks; t++) {
            acc += pitch;
            ticksum += level[acc >> 18];
        }
        s.waveacc = acc;
        sum += ticksum * 16 - level[acc >> 18] * (16 - tail);
    } else {
        i32 out = fds_level(s) >> 6;
        sum = out * s.prescaler;
        if (wave_halted() || (s.waveacc & 0x3FFFF) + ticks * pitch < 0x40000) {
            if (!wave_halted()) s.waveacc += ticks * pitch;
            sum += out * static_cast<i32>(cycles - s.prescaler);
        } else {
            u32 acc = s.waveacc;
            i32 ticksum = 0;
            for (u32 t = 0; t < ticks; t++) {
                const u32 before = acc;
                acc = (acc + pitch) & 0xFFFFFF;
                if ((acc ^ before) >> 18) {
                    if ((acc >> 18) < (before >> 18)) s.latchedgain = s.vol.gain < 32 ? s.vol.gain : 32;
                    if (!hold)
                        out = static_cast<i32>(s.wave[acc >> 18]) * s.latchedgain * master_vol[s.regs[9] & 3] >> 6;
                }
                ticksum += out;
            }
            s.waveacc = acc;
            sum += ticksum * 16 - out * (16 - tail);
        }
    }
    s.prescaler = 16 - tail;
    return fds_filter(s, sum, cycles);
}

// The levels of t ticks of the wave at pitch p from acc, which it does not take past position 63; acc is
// left at the last tick. The usual spans' 6 to 8 ticks go without a loop; at most 8 here, any number below.
static inline i32 fds_waveticks8(const i32 *level, u32 &acc, u32 p, u32 t) {
    u32 a = acc;
    i32 sum = 0;
    switch (t) {
        case 8:
            sum += level[(a += p) >> 18];
            [[fallthrough]];
        case 7:
            sum += level[(a += p) >> 18];
            [[fallthrough]];
        case 6:
            sum += level[(a += p) >> 18];
            [[fallthrough]];
        case 5:
            sum += level[(a += p) >> 18];
            [[fallthrough]];
        case 4:
            sum += level[(a += p) >> 18];
            [[fallthrough]];
        case 3:
            sum += level[(a += p) >> 18];
            [[fallthrough]];
        case 2:
            sum += level[(a += p) >> 18];
            [[fallthrough]];
        case 1:
            sum += level[(a += p) >> 18];
            [[fallthrough]];
        default:
            break;
    }
    acc = a;
    return sum;
}

static inline i32 fds_waveticks(const i32 *level, u32 &acc, u32 p, u32 t) {
    i32 sum = 0;
    for (; t > 8; t--) sum += level[(acc += p) >> 18];
    return sum + fds_waveticks8(level, acc, p, t);
}

// Ticks in which the modulator's table steps or the wave passes position 0: one at a time. Returns the sum
// of the ticks' levels and leaves the wave accumulator in `acc`.
[[gnu::noinline]] static i32 fds_modticks(fdssound_t &s, u32 ticks, u32 &acc) {
    const i32 *level = fds_levels(s);
    i32 ticksum = 0;
    for (u32 t = 0; t < ticks; t++) {
        fds_modtick(s);
        acc += pitch;
        if (acc > 0xFFFFFF) {
            acc &= 0xFFFFFF;
            s.latchedgain = s.vol.gain < 32 ? s.vol.gain : 32;
            level = fds_levels(s);
        }
        ticksum += level[acc >> 18];
    }
    return ticksum;
}

// The rest of a span from the tick at which the modulator's table steps (or the wave passes position 0):
// that step, then the others at the new pitch when they hold to the span's end, else one tick at a time.
// Returns the ticks' levels and leaves the levels the span ends with in `levels`. The wave accumulator may run
// up to `limit` without an event (past 0xFFFFFF where passing position 0 changes nothing).
[[gnu::noinline]] static i32 fds_steptick(fdssound_t &s, u32 rest, u32 &acc, u32 limit) {
    const i32 *level = fds_levels(s);
    if (mod_halted() || forcestep || (s.modacc & 0xFFF) + rest * modfreq >= 0x2000) return fds_modticks(s, rest, acc);
    fds_modtick(s);
    if ((s.modacc & 0xFFF) + (rest - 1) * modfreq < 0x1000 && acc + rest * pitch <= limit) {
        s.modacc += (rest - 1) * modfreq;
        return fds_waveticks(level, acc, pitch, rest);
    }
    // The step's own tick, then the others one at a time.
    acc += pitch;
    if (acc > 0xFFFFFF) {
        acc &= 0xFFFFFF;
        s.latchedgain = s.vol.gain < 32 ? s.vol.gain : 32;
        level = fds_levels(s);
    }
    i32 ticksum = level[acc >> 18];
    if (rest > 1) ticksum += fds_modticks(s, rest - 1, acc);
    return ticksum;
}

// The usual span, the wave running and heard: each tick's level comes from the wave's levels at the
// latched gain. The ticks up to the modulator's next table step, or the wave's return to position 0 where
// that latches another gain, run without looking at either; from there on the rest of the span goes one
// tick at a time.
[[gnu::noinline]] static i32 fds_get_usual(int cycles) {
    fdssound_t &s = FDSsound;
    fds_catchup();
    if (cycles < s.prescaler || !fastok) return fds_get_general(cycles);
    const u32 ticks = 1 + (static_cast<u32>(cycles - s.prescaler) >> 4);
    if (!envidle) fds_envelopes(s, cycles);
    // Cycles after the span's last tick.
    const int tail = cycles - s.prescaler - static_cast<int>(ticks - 1) * 16;
    const u8 gain = s.latchedgain;
    const i32 *level = fds_levels(s);
    // Where a pass of position 0 latches the gain already latched, the position runs on through the
    // levels' second copy.
    const u32 limit = gain_steady(s) ? 0x1FFFFFF : 0xFFFFFF;
    u32 acc = s.waveacc;
    i32 sum = level[acc >> 18] * s.prescaler, ticksum = 0;
    // Ticks before the one at which the table steps.
    u32 quiet = ticks;
    if (!mod_halted()) {
        const u32 frac = s.modacc & 0xFFF;
        if (forcestep)
            quiet = 0;
        else if (frac + ticks * modfreq >= 0x1000)
            quiet = (0x1000 - frac - 1) / modfreq;
    }
    if (acc + quiet * pitch > limit) quiet = 0;
    if (quiet) {
        if (!mod_halted()) s.modacc += quiet * modfreq;
        ticksum = fds_waveticks(level, acc, pitch, quiet);
    }
    if (quiet < ticks) {
        ticksum += fds_steptick(s, ticks - quiet, acc, limit);
        level = levels;
    }
    s.waveacc = acc & 0xFFFFFF;
    s.prescaler = 16 - tail;
    sum += ticksum * 16 - level[acc >> 18] * (16 - tail);
    if (plain || !levels_ok || s.latchedgain != gain) {
        levels_ok = true;
        fds_plain();
    }
    return fds_filter(s, sum, cycles);
}

// The levels of a plain span's 6 to 8 ticks from acc at pitch p; acc is left at the last tick.
static inline i32 fds_plainticks(u32 &acc, u32 p, u32 ticks) {
    i32 ticksum = levels[(acc += p) >> 18];
    ticksum += levels[(acc += p) >> 18];
    ticksum += levels[(acc += p) >> 18];
    ticksum += levels[(acc += p) >> 18];
    ticksum += levels[(acc += p) >> 18];
    ticksum += levels[(acc += p) >> 18];
    if (ticks > 6) ticksum += levels[(acc += p) >> 18];
    if (ticks > 7) ticksum += levels[(acc += p) >> 18];
    return ticksum;
}

// A plain span of 6 to 8 ticks in which the modulator's table steps once: the ticks before the step at the
// old pitch, then the step's own tick and the rest at the new one. The table stepping twice (or a table
// that does not step, its count run out) goes the usual way.
[[gnu::noinline]] static i32 fds_plainstep(int cycles, u32 ticks) {
    fdssound_t &s = FDSsound;
    fds_catchup();
    if (!plainmod || (s.modacc & 0xFFF) + ticks * plainmod >= 0x2000) return fds_get_usual(cycles);
    const u32 before = plainleft;
    const int next = 16 - ((cycles - s.prescaler) & 15);
    u32 acc = s.waveacc;
    i32 sum = levels[acc >> 18] * s.prescaler;
    s.modacc += before * plainmod;
    i32 ticksum = fds_waveticks8(levels, acc, pitch, before);
    fds_modtick(s);
    s.modacc += (ticks - before - 1) * plainmod;
    ticksum += fds_waveticks8(levels, acc, pitch, ticks - before);
    s.waveacc = acc & 0xFFFFFF;
    s.prescaler = next;
    sum += ticksum * 16 - levels[acc >> 18] * next;
    plainleft = plainfrom = (0xFFF - (s.modacc & 0xFFF)) / plainmod;
    return fds_filter_usual(s, sum, cycles);
}

// The plainest span first, with nothing to call: the envelopes idle, the levels standing, the wave's passes
// of position 0 changing nothing, and the modulator's table not stepping in it (its accumulator catches up
// later). The wave's position runs on through the levels' second copy (8 ticks of the highest pitch from
// below 0x1000000 stay below 0x1800000).
i32 FDSsound_Get(int cycles) {
    fdssound_t &s = FDSsound;
    // A span shorter than the prescaler comes out far above 8 ticks here.
    const u32 run = static_cast<u32>(cycles - s.prescaler);
    const u32 ticks = 1 + (run >> 4);
    // At 16000 Hz a span has 6 or 7 ticks, 81 to 143 cycles.
    if (ticks - 6 <= 2) {
        if (ticks <= plainleft) {
            plainleft -= ticks;
            // The prescaler after the span's last tick.
            const int next = 16 - static_cast<int>(run & 15);
            u32 acc = s.waveacc;
            i32 sum = levels[acc >> 18] * s.prescaler;
            const i32 ticksum = fds_plainticks(acc, pitch, ticks);
            s.waveacc = acc & 0xFFFFFF;
            s.prescaler = next;
            sum += ticksum * 16 - levels[acc >> 18] * next;
            return fds_filter_usual(s, sum, cycles);
        }
        if (plain) return fds_plainstep(cycles, ticks);
    }
    return fds_get_usual(cycles);
}

void FDSsound_Write(u32 address, u8 value) {
    if (!soundon) return;
    expsound_sync();
    fdssound_t &s = FDSsound;
    fds_unplain();
    if (address >= 0x4040 && address <= 0x407F) {
        if (s.regs[9] & 0x80) s.wave[address - 0x4040] = value & 0x3F;
        levels_stale = true;
        return;
    }
    if (address < 0x4080 || address > 0x408F) return;
    const u32 r = address & 15;
    s.regs[r] = value;
    switch (r) {
        case 0:
        case 4: {
            fdsenv_t &e = r == 0 ? s.vol : s.mod;
            e.mode = value & 0xC0;
            e.speed = value & 0x3F;
            if (value & 0x80) e.gain = value & 0x3F;
            e.timer = env_period(e);
            // A gain of 0 mutes at once; other gains wait for the wave to pass position 0.
            if (r == 0 && (value & 0x80) && e.gain == 0) s.latchedgain = 0;
            break;
        }
        case 3:
            if (value & 0x80) s.waveacc = 0;
            if (value & 0x40) {
                s.vol.timer = env_period(s.vol);
                s.mod.timer = env_period(s.mod);
            }
            break;
        case 5:
            s.counter = static_cast<i8>(((value & 0x7F) ^ 0x40) - 0x40);
            break;
        case 7:
            if (value & 0x80) s.modacc &= ~0x1FFFu;
            break;
        case 8:
            if (mod_halted()) {
                s.modtable[(s.modacc >> 13) & 31] = value & 7;
                s.modacc = (s.modacc + 0x2000) & 0x3FFFF;
            }
            break;
        default:
            break;
    }
    // Frequency, counter and modulator gain all come through here.
    pitch = FDSsound_Pitch();
    fds_derive(s);
}

u8 FDSsound_Read(u32 address) {
    expsound_sync();
    fds_catchup();
    const fdssound_t &s = FDSsound;
    if (address >= 0x4040 && address <= 0x407F) {
        // With the RAM closed for writing every address reads the sample being played.
        const u8 v = (s.regs[9] & 0x80) ? s.wave[address - 0x4040] : s.wave[(s.waveacc >> 18) & 63];
        return v | 0x40;
    }
    switch (address) {
        case 0x4090:
            return s.vol.gain | 0x40;
        case 0x4091:
            return static_cast<u8>(s.waveacc >> 12);
        case 0x4092:
            return s.mod.gain | 0x40;
        case 0x4093:
            return static_cast<u8>((s.modacc >> 5) & 0x7F);
        case 0x4097:
            return static_cast<u8>(s.counter & 0x7F);
        default:
            return 0xFF;
    }
}

void FDSsound_Load() {
    soundon = true;
    FDSsound = {};
    FDSsound_Reset();
}

void FDSsound_Unload() {}

void FDSsound_Reset() {
    fdssound_t &s = FDSsound;
    levels_stale = true;
    fds_unplain();
    s = fdssound_t{};
    // As the disk BIOS leaves it: volume envelope off at gain 0, envelope speed $E8.
    s.regs[0] = 0x80;
    s.vol.mode = 0x80;
    s.regs[10] = 0xE8;
    s.regs[3] = 0x80;
    s.regs[7] = 0x80;
    for (int i = 0; i < 64; i++) s.wave[i] = i < 32 ? 63 : 0;
    s.vol.timer = env_period(s.vol);
    s.mod.timer = env_period(s.mod);
    s.prescaler = 16;
    pitch = FDSsound_Pitch();
    fds_derive(s);
}

void FDSsound_State(payload_t &p) {
    fdssound_t &s = FDSsound;
    fds_catchup();
    payload_u8s(p, s.regs, 16);
    payload_u8s(p, s.wave, 64);
    payload_u8s(p, s.modtable, 32);
    for (fdsenv_t *e : {&s.vol, &s.mod}) {
        payload_u8(p, e->mode);
        payload_u8(p, e->speed);
        payload_u8(p, e->gain);
        payload_i32(p, e->timer);
    }
    payload_le32(p, s.waveacc);
    payload_le32(p, s.modacc);
    u8 c = static_cast<u8>(s.counter);
    payload_u8(p, c);
    s.counter = static_cast<i8>(c);
    payload_u8(p, s.latchedgain);
    payload_i32(p, s.prescaler);
    payload_i32(p, s.filtered);
    if (p.save) return;
    for (u8 &w : s.wave) w &= 0x3F;
    levels_stale = true;
    fds_unplain();
    for (u8 &m : s.modtable) m &= 7;
    for (fdsenv_t *e : {&s.vol, &s.mod}) {
        e->mode &= 0xC0;
        e->speed &= 0x3F;
        e->gain &= 0x3F;
        // A timer set before $408A shrank the period may still run beyond it.
        if (e->timer < 1 || e->timer > 8 * 64 * 256) e->timer = env_period(*e);
    }
    s.waveacc &= 0xFFFFFF;
    s.modacc &= 0x3FFFF;
    s.counter = static_cast<i8>(((s.counter & 0x7F) ^ 0x40) - 0x40);
    if (s.latchedgain > 32) s.latchedgain = 32;
    if (s.prescaler < 1 || s.prescaler > 16) s.prescaler = 16;
    if (s.filtered < -65536 || s.filtered > 65536) s.filtered = 0;
    pitch = FDSsound_Pitch();
    fds_derive(s);
}
