// Sunsoft 5B sound (the FME-7 with a YM2149-type sound generator). Tone, noise and envelope counters all
// run on a 16-CPU-cycle tick and never stop: the mixer bits and volume 0 only gate what is heard.
#include "sound/s_FME7.hpp"

#include <bit>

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

// Worked out from the mixer and volumes when written: the channels whose tone edges may be heard (tone
// on and not muted), those that hear the noise, those following the envelope, and each fixed-volume
// channel's level; for each set of channels sounding (bit n: channel n), the sum of its fixed-volume
// channels' levels and the count of its channels following the envelope.
static u8 tonemask, noisemask, envmask;
static i32 fixed_level[3];
static i32 fixed_on[8];
static u8 env_on[8];

static void fme7_periods(const fme7sound_t &s) {
    tonemask = noisemask = envmask = 0;
    for (int c = 0; c < 3; c++) {
        const u8 v = s.regs[8 + c];
        fixed_level[c] = fme7_dac[(v & 15) ? (v & 15) * 2 + 1 : 0];
        if (v & 0x10)
            envmask |= static_cast<u8>(1 << c);
        else if (!(v & 15))
            continue;
        if (!(s.regs[7] & (1 << c))) tonemask |= static_cast<u8>(1 << c);
        if (!(s.regs[7] & (8 << c))) noisemask |= static_cast<u8>(1 << c);
    }
    for (int on = 0; on < 8; on++) {
        fixed_on[on] = 0;
        env_on[on] = 0;
        for (int c = 0; c < 3; c++) {
            if (!(on >> c & 1)) continue;
            if (envmask >> c & 1)
                env_on[on]++;
            else
                fixed_on[on] += fixed_level[c];
        }
    }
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

// The channels sounding: tone and noise each pass where they are high or the mixer leaves them out.
static inline u8 fme7_on(const fme7sound_t &s) {
    const u8 mixer = s.regs[7];
    const u8 noise = (s.lfsr & 1) ? 7 : 0;
    return (s.tone | mixer) & (noise | mixer >> 3) & 7;
}

static i32 fme7_output(const fme7sound_t &s) {
    const u8 on = fme7_on(s);
    i32 out = 0;
    for (int c = 0; c < 3; c++) {
        if (!(on & (1 << c))) continue;
        out += (envmask >> c & 1) ? fme7_dac[s.envlevel] : fixed_level[c];
    }
    return out;
}

// The event-stepped path keeps, between calls: the tick at which each counter next acts (tones, noise,
// envelope) on its own tick clock, the tick `now` it has run them to, the tick of the next event (the first
// that may change the output), the output (>> 4), and the cycles left until that event (`quiet`). The
// cycles run since tick `now` are therefore 16 * (event - now) - quiet. While it runs the counters' counts
// in the record are stale; fme7_sync brings them up to date before anything reads or changes them. A
// register write, a reset, a loaded state or the tick-by-tick twin marks the kept values stale.
static bool stale = true;
static u32 now, event;
static u32 at[5];
static i32 held_out, quiet;
constexpr u32 QUIET_TICKS = 1 << 20;

// Ticks until a counter that counts up and acts when it reaches its period next acts (at least 1).
static inline u32 ticks_to(u32 count, u32 period) { return count + 1 >= period ? 1 : period - count; }

static inline bool due(u32 tick) { return static_cast<i32>(now - tick) >= 0; }

// Every counter whose tick has come acts, as many times as its period fits since it last did; the counters
// do not depend on one another.
static void fme7_due(fme7sound_t &s) {
    for (int c = 0; c < 3; c++)
        for (; due(at[c]); at[c] += tone_period[c]) s.tone ^= static_cast<u8>(1 << c);
    for (; due(at[3]); at[3] += noise_period) {
        const u32 bit = (s.lfsr ^ (s.lfsr >> 3)) & 1;
        s.lfsr = (s.lfsr >> 1) | bit << 16;
    }
    for (; due(at[4]); at[4] += env_period) env_tick(s);
}

// The first tick after `now` that may change the output. A channel playing tone and noise sounds only while
// both are high: while its tone is low, only the tone's next edge can change it; while its noise is low, only
// the noise's next change. The envelope matters while a channel following it sounds. The noise's next
// change is the step that changes its output bit (the shift register already holds its next 16 output bits,
// in bits 1 to 16). Counters nobody hears act before it unseen.
static u32 fme7_next(const fme7sound_t &s) {
    u8 tones = tonemask, noise = noisemask;
    // An envelope held at a silent level mutes its channels.
    if (s.envhold && s.envlevel < 2) {
        tones &= static_cast<u8>(~envmask);
        noise &= static_cast<u8>(~envmask);
    }
    const u8 high = (s.lfsr & 1) ? 7 : 0;
    const u8 wanttone = tones & static_cast<u8>(~(noise & s.tone & ~high));
    const u8 wantnoise = noise & static_cast<u8>(~tones | s.tone);
    u32 t = QUIET_TICKS;
    for (int c = 0; c < 3; c++)
        if (wanttone >> c & 1) t = at[c] - now < t ? at[c] - now : t;
    if (!s.envhold && (envmask & fme7_on(s))) t = at[4] - now < t ? at[4] - now : t;
    if (wantnoise) {
        const u32 differ = ((s.lfsr >> 1) ^ (high ? 0xFFFF : 0)) & 0xFFFF;
        const u32 steps = differ ? static_cast<u32>(std::countr_zero(differ)) + 1 : 16;
        const u32 e = at[3] - now + (steps - 1) * noise_period;
        t = e < t ? e : t;
    }
    return now + t;
}

// The output (>> 4) from the sums kept for each set of channels sounding.
static inline i32 fme7_held(const fme7sound_t &s) {
    const u8 on = fme7_on(s);
    return (fixed_on[on] + env_on[on] * fme7_dac[s.envlevel]) >> 4;
}

// From the record: its last tick (16 - prescaler cycles ago) becomes `now`.
static void fme7_rebuild(const fme7sound_t &s) {
    for (int c = 0; c < 3; c++) at[c] = now + ticks_to(s.tonecount[c], tone_period[c]);
    at[3] = now + ticks_to(s.noisecount, noise_period);
    at[4] = now + ticks_to(s.envcount, env_period);
    held_out = fme7_held(s);
    event = fme7_next(s);
    quiet = static_cast<i32>(event - now) * 16 - (16 - s.prescaler);
    stale = false;
}

static void fme7_sync() {
    fme7sound_t &s = FME7sound;
    if (stale) return;
    const i32 run = static_cast<i32>(event - now) * 16 - quiet;
    now += static_cast<u32>(run) >> 4;
    fme7_due(s);
    s.prescaler = 16 - (run & 15);
    for (int c = 0; c < 3; c++) s.tonecount[c] = static_cast<u16>(tone_period[c] - (at[c] - now));
    s.noisecount = static_cast<u8>(noise_period - (at[3] - now));
    s.envcount = static_cast<u16>(env_period - (at[4] - now));
}

// The tick-by-tick reference: every 16-cycle tick runs every counter.
i32 FME7sound_GetTicks(int cycles) {
    fme7sound_t &s = FME7sound;
    fme7_sync();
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
    stale = true;
    quiet = 0;
    return apu_div(sum, cycles) * 16;
}

// The same by events: from one tick that may change the output to the next, the counters due act there and
// the output is worked out again only there.
[[gnu::noinline]] static i32 fme7_events(int cycles) {
    fme7sound_t &s = FME7sound;
    if (stale) fme7_rebuild(s);
    if (cycles <= 0) return fme7_output(s);
    i32 sum = 0;
    int left = cycles;
    while (left >= quiet) {
        sum += held_out * quiet;
        left -= quiet;
        now = event;
        fme7_due(s);
        held_out = fme7_held(s);
        event = fme7_next(s);
        quiet = static_cast<i32>(event - now) * 16;
    }
    sum += held_out * left;
    quiet -= left;
    return apu_div(sum, cycles) * 16;
}

// Out of line, the usual span without a change saves no registers.
i32 FME7sound_Get(int cycles) {
    if (cycles > 0 && cycles < quiet) {
        quiet -= cycles;
        return held_out * 16;
    }
    return fme7_events(cycles);
}

void FME7sound_Write(u32 address, u8 value) {
    expsound_sync();
    fme7_sync();
    fme7sound_t &s = FME7sound;
    if (address >= 0xC000 && address <= 0xDFFF) {
        s.select = value;
    } else if (address >= 0xE000 && address <= 0xFFFF) {
        if (s.select & 0xF0) return;
        s.regs[s.select] = value;
        if (s.select == 13) env_restart(s);
        fme7_periods(s);
        stale = true;
        quiet = 0;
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
    quiet = 0;
}

void FME7sound_State(payload_t &p) {
    fme7sound_t &s = FME7sound;
    fme7_sync();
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
    if (s.envstep > 32) s.envstep = 0;  // 32: the ramp ended and holds
    s.envlevel &= 31;
    fme7_periods(s);
    stale = true;
    quiet = 0;
}
