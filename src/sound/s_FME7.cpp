// Sunsoft 5B sound (the FME-7 with a YM2149-type sound generator). Tone, noise and envelope counters all
// run on a 16-CPU-cycle tick and never stop: the mixer bits and volume 0 only gate what is heard.
#include "sound/s_FME7.hpp"

#include "sound/expansion.hpp"

fme7sound_t FME7sound;
const soundchip_t fme7 = {FME7sound_Load, FME7sound_Unload, FME7sound_Reset, FME7sound_Get};

// In mix units; level 25 (volume 12) swings 1.3 dB less than an APU pulse at full volume.
const i32 fme7_dac[32] = {0,    0,    125,  148,  176,  209,  249,   295,   351,   417,  496,
                          589,  700,  832,  989,  1176, 1398, 1661,  1974,  2346,  2788, 3314,
                          3939, 4681, 5564, 6612, 7859, 9340, 11101, 13194, 15681, 18636};

static void env_restart(fme7sound_t &s) {
    s.envstep = 0;
    s.envcount = 0;
    s.envup = s.regs[13] & 4;
    s.envhold = false;
    s.envlevel = s.envup ? 0 : 31;
}

// Shape bits: 3 continue, 2 attack (rising first), 1 alternate, 0 hold.
static void env_tick(fme7sound_t &s) {
    if (s.envhold) return;
    if (++s.envstep < 32) {
        s.envlevel = s.envup ? s.envstep : 31 - s.envstep;
        return;
    }
    const u8 shape = s.regs[13];
    if (!(shape & 8)) {
        s.envlevel = 0;
        s.envhold = true;
    } else if (shape & 1) {
        s.envlevel = (s.envup != ((shape & 2) != 0)) ? 31 : 0;
        s.envhold = true;
    } else {
        if (shape & 2) s.envup = !s.envup;
        s.envstep = 0;
        s.envlevel = s.envup ? 0 : 31;
    }
}

// The periods in ticks, 0 read as 1; kept beside the registers they come from.
static u16 tone_period[3];
static u8 noise_period;
static u16 env_period;

static void fme7_periods(const fme7sound_t &s) {
    for (int c = 0; c < 3; c++) {
        const u16 p = static_cast<u16>(s.regs[c * 2] | (s.regs[c * 2 + 1] & 15) << 8);
        tone_period[c] = p ? p : 1;
    }
    noise_period = static_cast<u8>((s.regs[6] & 31) ? 2 * (s.regs[6] & 31) : 2);
    const u16 e = static_cast<u16>(s.regs[11] | s.regs[12] << 8);
    env_period = e ? e : 1;
}

// One 16-cycle tick; true when anything heard may have changed.
static bool fme7_tick(fme7sound_t &s) {
    bool changed = false;
    for (int c = 0; c < 3; c++) {
        // Counting up and comparing, a shortened period flips at once.
        if (++s.tonecount[c] >= tone_period[c]) {
            s.tonecount[c] = 0;
            s.tone ^= static_cast<u8>(1 << c);
            changed = true;
        }
    }
    if (++s.noisecount >= noise_period) {
        s.noisecount = 0;
        const u32 bit = (s.lfsr ^ (s.lfsr >> 3)) & 1;
        s.lfsr = (s.lfsr >> 1) | bit << 16;
        changed = true;
    }
    if (++s.envcount >= env_period) {
        s.envcount = 0;
        env_tick(s);
        changed = true;
    }
    return changed;
}

static i32 fme7_output(const fme7sound_t &s) {
    const u8 mixer = s.regs[7];
    const u8 noise = (s.lfsr & 1) ? 7 : 0;
    const u8 on = (s.tone | mixer) & (noise | mixer >> 3);
    i32 out = 0;
    for (int c = 0; c < 3; c++) {
        if (!(on & (1 << c))) continue;
        const u8 v = s.regs[8 + c];
        const int level = (v & 0x10) ? s.envlevel : ((v & 15) ? (v & 15) * 2 + 1 : 0);
        out += fme7_dac[level];
    }
    return out;
}

static bool stale = true;

// The tick-by-tick reference: every 16-cycle tick runs every counter.
i32 FME7sound_GetTicks(int cycles) {
    fme7sound_t &s = FME7sound;
    if (cycles <= 0) return fme7_output(s);
    i32 out = fme7_output(s);
    i32 sum = 0;
    int left = cycles;
    while (left >= s.prescaler) {
        sum += (out >> 4) * s.prescaler;
        left -= s.prescaler;
        s.prescaler = 16;
        if (fme7_tick(s)) out = fme7_output(s);
    }
    sum += (out >> 4) * left;
    s.prescaler -= left;
    stale = true;  // the event-stepped path's held values no longer match
    return apu_div(sum, cycles) * 16;
}

// Ticks until a counter that counts up and acts when it reaches its period next acts (at least 1).
static inline u32 ticks_to(u32 count, u32 period) { return count + 1 >= period ? 1 : period - count; }

// Kept between calls for the event-stepped path: the output (>> 4) and the ticks until the next counter
// acts; a register write, a reset or a loaded state marks them stale.
static i32 held_out;
static u32 due;

static void fme7_refresh(const fme7sound_t &s) {
    held_out = fme7_output(s) >> 4;
    u32 d = ticks_to(s.noisecount, noise_period);
    for (int c = 0; c < 3; c++) {
        const u32 t = ticks_to(s.tonecount[c], tone_period[c]);
        d = t < d ? t : d;
    }
    if (!s.envhold) {
        const u32 t = ticks_to(s.envcount, env_period);
        d = t < d ? t : d;
    }
    due = d;
    stale = false;
}

static inline void fme7_skip(fme7sound_t &s, u32 ticks) {
    for (u16 &c : s.tonecount) c = static_cast<u16>(c + ticks);
    s.noisecount = static_cast<u8>(s.noisecount + ticks);
    s.envcount = static_cast<u16>(s.envcount + ticks);
}

// The same by events: the counters jump to the next tick at which one of them acts, and the output is
// recomputed only there.
i32 FME7sound_Get(int cycles) {
    fme7sound_t &s = FME7sound;
    if (stale) fme7_refresh(s);
    if (cycles <= 0) return fme7_output(s);
    i32 sum = 0;
    int left = cycles;
    while (left >= s.prescaler) {
        // Ticks that fall into the span: the first after `prescaler` cycles, then every 16.
        const u32 avail = 1 + (static_cast<u32>(left - s.prescaler) >> 4);
        if (due > avail) {
            // Nothing acts before the span ends: every counter moves on by the ticks in it.
            fme7_skip(s, avail);
            due -= avail;
            s.prescaler += static_cast<i32>(avail) * 16;
            break;
        }
        // Up to the tick just before the one that acts, then that tick itself.
        const i32 span = s.prescaler + static_cast<i32>(due - 1) * 16;
        sum += held_out * span;
        left -= span;
        s.prescaler = 16;
        fme7_skip(s, due - 1);
        fme7_tick(s);
        fme7_refresh(s);
    }
    sum += held_out * left;
    s.prescaler -= left;
    return apu_div(sum, cycles) * 16;
}

void FME7sound_Write(u32 address, u8 value) {
    expsound_sync();
    fme7sound_t &s = FME7sound;
    if (address >= 0xC000 && address <= 0xDFFF) {
        s.select = value;
    } else if (address >= 0xE000 && address <= 0xFFFF) {
        if (s.select & 0xF0) return;
        s.regs[s.select] = value;
        if (s.select == 13) env_restart(s);
        fme7_periods(s);
        stale = true;
    }
}

void FME7sound_Load() {
    FME7sound = {};
    FME7sound_Reset();
}

void FME7sound_Unload() {}

void FME7sound_Reset() {
    FME7sound = fme7sound_t{};
    FME7sound.prescaler = 16;
    FME7sound.lfsr = 1;
    env_restart(FME7sound);
    fme7_periods(FME7sound);
    stale = true;
}

void FME7sound_State(payload_t &p) {
    fme7sound_t &s = FME7sound;
    payload_u8s(p, s.regs, 16);
    payload_u8(p, s.select);
    payload_i32(p, s.prescaler);
    for (u16 &c : s.tonecount) payload_le16(p, c);
    payload_u8(p, s.tone);
    payload_u8(p, s.noisecount);
    payload_le32(p, s.lfsr);
    payload_le16(p, s.envcount);
    payload_u8(p, s.envstep);
    payload_u8(p, s.envlevel);
    payload_bool(p, s.envup);
    payload_bool(p, s.envhold);
    if (p.save) return;
    if (s.prescaler < 1 || s.prescaler > 16) s.prescaler = 16;
    s.tone &= 7;
    s.lfsr &= 0x1FFFF;
    if (s.lfsr == 0) s.lfsr = 1;
    s.envstep &= 31;
    s.envlevel &= 31;
    fme7_periods(s);
    stale = true;
}
