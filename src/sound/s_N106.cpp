// Namco 163 sound. The chip updates one channel every 15 CPU cycles, round robin over the active ones, and
// its DAC shows the channel just updated, so the channels are time-multiplexed rather than summed: the
// mean over a sample is the sum divided by the channel count.
#include "sound/s_N106.hpp"

#include "sound/expansion.hpp"

n106sound_t N106sound;
const soundchip_t n106 = {N106sound_Load, N106sound_Unload, N106sound_Reset, N106sound_Get};

// A one-channel square at full volume (swing 225) sits 11 dB above an APU pulse (swing 7680).
static constexpr i32 UNIT = 121;

int N106sound_Channels() { return ((N106sound.ram[0x7F] >> 4) & 7) + 1; }

struct n106chan_t {
    u32 freq, limit, phase;
    u8 start, volume;
    u32 runlen, next_at;  // by the schedule below
};
static int channels = 1;
// What the updates index, together: each channel's registers decoded and its phase, kept beside the RAM
// that holds them (the RAM is brought up to date before the CPU or a state reads it, and the decoding
// after every write); the sound RAM as 256 samples less 8, kept beside it for the updates' lookups (every
// change of the RAM passes through n106_poke or n106_unpackall) with, for each sample, how many of those
// after it (on around the RAM) are the same, at most 255; and the schedule's arrays (below).
static struct {
    n106chan_t chan[8];
    i8 wave[256];
    u8 same[256];
    i32 outp[8];  // the held outputs by position
    i32 sums[9];  // sums[j]: positions 0 to j - 1 shown for 15 cycles each; sums[n], a round
    u8 ring[8];   // the active channels by their next change, soonest first, from `head`
} sc;

// Sample x's count of the same samples after it, from the next one's.
static bool n106_same(int x) {
    const int next = (x + 1) & 0xFF;
    const int run = sc.wave[next] == sc.wave[x] ? (sc.same[next] < 255 ? sc.same[next] + 1 : 255) : 0;
    if (sc.same[x] == run) return false;
    sc.same[x] = static_cast<u8>(run);
    return true;
}

static void n106_poke(int a, u8 v) {
    N106sound.ram[a] = v;
    sc.wave[2 * a] = static_cast<i8>((v & 15) - 8);
    sc.wave[2 * a + 1] = static_cast<i8>((v >> 4) - 8);
    // The two samples' counts, then those before them as far as theirs change: twice around at most, as a
    // count may run on around the RAM to these two.
    for (int x = 2 * a + 1, k = 0; k < 512; x--, k++)
        if (!n106_same(x & 0xFF) && k >= 2) break;
}

static void n106_unpackall() {
    for (int a = 0; a < 128; a++) {
        sc.wave[2 * a] = static_cast<i8>((N106sound.ram[a] & 15) - 8);
        sc.wave[2 * a + 1] = static_cast<i8>((N106sound.ram[a] >> 4) - 8);
    }
    // Twice around: the second time every count has passed a change of sample or run to 255.
    for (int x = 511; x >= 0; x--) n106_same(x & 0xFF);
}

static void n106_decode(int k) {
    const u8 *r = N106sound.ram + 0x40 + k * 8;
    n106chan_t &c = sc.chan[k];
    c.freq = r[0] | r[2] << 8 | (r[4] & 3) << 16;
    c.limit = (256 - (r[4] & 0xFC)) << 16;
    c.phase = r[1] | r[3] << 8 | r[5] << 16;
    c.start = r[6];
    c.volume = r[7] & 15;
    if (k == 7) channels = ((r[7] >> 4) & 7) + 1;
}

static void n106_decodeall() {
    n106_unpackall();
    for (int k = 0; k < 8; k++) n106_decode(k);
}

static void n106_drop();

// Channel k's phase into the RAM. The phase bytes are wave data too (for a wave that reaches the
// registers), so a change of them drops what the schedule worked out from the old ones.
static void n106_sync(int k) {
    const u32 phase = sc.chan[k].phase;
    for (int i = 0; i < 3; i++) {
        const int a = 0x41 + k * 8 + 2 * i;
        const u8 v = static_cast<u8>(phase >> (8 * i));
        if (N106sound.ram[a] == v) continue;
        n106_drop();
        n106_poke(a, v);
    }
}

// One update of channel k reading the packed RAM itself, for the reference below.
static i32 n106_update_ram(int k) {
    n106chan_t &c = sc.chan[k];
    // A frequency is below the shortest wave's length in phase units, so one subtraction wraps it; only a
    // shortened wave can leave the phase further out.
    u32 phase = c.phase + c.freq;
    if (phase >= c.limit) {
        phase -= c.limit;
        if (phase >= c.limit) phase %= c.limit;
    }
    c.phase = phase;
    const u32 index = ((phase >> 16) + c.start) & 0xFF;
    const i32 sample = (N106sound.ram[index >> 1] >> ((index & 1) << 2)) & 15;
    return N106sound.output[k] = (sample - 8) * c.volume;
}

// The update-by-update reference of the tests.
i32 N106sound_GetSteps(int cycles) {
    n106sound_t &s = N106sound;
    n106_drop();
    if (s.disabled) return 0;
    if (cycles <= 0) return s.output[s.current] * UNIT;
    i32 sum = 0;
    int left = cycles;
    while (left >= s.countdown) {
        sum += s.output[s.current] * s.countdown;
        left -= s.countdown;
        s.countdown = 15;
        const int first = 8 - channels;
        s.current = s.current <= first ? 7 : s.current - 1;
        n106_update_ram(s.current);
    }
    sum += s.output[s.current] * left;
    s.countdown -= left;
    return apu_div(sum * UNIT, cycles);
}

// The updates by schedule. A channel's output changes only at the update where its phase reaches a wave
// sample that differs from the one it shows (any sample at volume 0) or wraps; the updates in between
// show the output it holds, and its phase takes them all at once at that update. So a channel keeps the
// number of that update (`next_at`) and how many of its own updates lead there from the one its phase is
// of (`runlen`). Between changes the DAC's output is a fixed pattern over each round of the positions
// (position p is channel 7 - p, shown for 15 cycles), so a span's sum is the difference of its integral
// over the round at the span's two ends, plus a round's sum for each round passed.
// Whatever reads the phases first settles them (n106_settle); whatever changes the registers, the RAM or
// the count drops the schedule (n106_drop), and the next one starts with a full update of every channel.
// The update numbers wrap freely: only their differences are compared.
static bool scheduled;
static u32 ubase;           // the number of position 0's update in the round under way
static u32 roundlen;        // 15 * n cycles
static u32 head, next_min;  // next_min: the first one's next_at
// The run of a channel at frequency 0: times 8 times 15, as a run in cycles, stays below 2^31 (as any run).
static constexpr u32 NEVER = 1u << 24;
// While `fast` (scheduled, and the DAC shows an active channel), the DAC's place is `tnow`, the cycles
// into the round (the update at position tnow / 15 done, 15 - tnow % 15 cycles to the next), and `i0`
// is the integral over the round up to there as the DAC has shown it. N106sound.current and countdown
// (while fast) and the active channels' outputs (kept in outp while scheduled) are brought up to date
// only when needed (n106_dacsync). So is ubase: while fast, `tdue` holds the cycles from the start of the
// round under way to the next change's update instead.
// `fast` is the count of span lengths, from 2 cycles, that the fast path takes (under 256 cycles its
// division is exact); 0 while not fast.
static constexpr u32 FAST = 254;
static u32 fast;
static u32 tnow, tdue;
static i32 i0;

static int n106_cur() {
    const int n = channels;
    // A channel left out by a smaller count is followed by 7, as the last position is.
    return N106sound.current < 8 - n ? n - 1 : 7 - N106sound.current;
}

static void n106_dacsync() {
    if (!scheduled) return;
    if (fast) {
        N106sound.current = static_cast<u8>(7 - tnow / 15);
        N106sound.countdown = static_cast<i32>(15 - tnow % 15);
        ubase = next_min - tdue / 15;
    }
    for (int p = 0; p < channels; p++) N106sound.output[7 - p] = sc.outp[p];
}

static void n106_schedule() {
    const n106sound_t &s = N106sound;
    const int n = channels;
    const int cur = n106_cur();
    // The update of the DAC's channel is number 0.
    ubase = 0u - static_cast<u32>(cur);
    head = 0;
    for (int i = 0; i < n; i++) {
        // The positions after the DAC's come first; the output held may not be what the registers now give
        // (a write, a reset), so each one's next update is a full one.
        const int p = (cur + 1 + i) % n;
        const int k = 7 - p;
        sc.ring[i] = static_cast<u8>(k);
        sc.chan[k].runlen = 1;
        sc.chan[k].next_at = static_cast<u32>(i) + 1;
        sc.outp[p] = s.output[k];
    }
    sc.sums[0] = 0;
    for (int p = 0; p < n; p++) sc.sums[p + 1] = sc.sums[p] + 15 * sc.outp[p];
    roundlen = static_cast<u32>(15 * n);
    next_min = 1;
    scheduled = true;
}

// Brings every active channel's phase up to its last update.
static void n106_settle() {
    if (!scheduled) return;
    n106_dacsync();
    const u32 n = static_cast<u32>(channels);
    const u32 now = ubase + static_cast<u32>(n106_cur());
    for (int k = 8 - channels; k < 8; k++) {
        n106chan_t &c = sc.chan[k];
        const u32 done = (now - (c.next_at - c.runlen * n)) / n;
        c.phase += done * c.freq;
        c.runlen -= done;
    }
}

static void n106_drop() {
    n106_settle();
    scheduled = false;
    fast = 0;
}

// The first channel of the ring changes at its next_at: the updates of its run at once, its new output,
// the run to its next change, and back into the ring by it (usually last: the ring is in the order of
// the positions). `now` is the last update done. Returns the change of the integral up to position
// `dacpos` (the DAC's), which i0 follows.
[[gnu::always_inline]] static inline i32 n106_change(u32 now, u32 dacpos) {
    const u32 n = static_cast<u32>(channels);
    const u32 h = head;
    const int k = sc.ring[h & 7];
    n106chan_t &c = sc.chan[k];
    u32 phase = c.phase + c.runlen * c.freq;
    // A frequency is below the shortest wave's length in phase units, so one subtraction wraps it; only a
    // shortened wave can leave the phase further out.
    if (phase >= c.limit) {
        phase -= c.limit;
        if (phase >= c.limit) phase %= c.limit;
    }
    c.phase = phase;
    u32 i = phase >> 16;
    const i8 sample = sc.wave[(i + c.start) & 0xFF];
    const u32 p = static_cast<u32>(7 - k);
    const i32 o = sample * c.volume;
    const i32 d = 15 * (o - sc.outp[p]);
    sc.outp[p] = o;
    for (u32 j = p + 1; j <= n; j++) sc.sums[j] += d;
    // The next change: where the phase reaches a sample that differs (any sample at volume 0), or wraps.
    if (c.freq == 0) {
        c.runlen = NEVER;
    } else {
        const u32 last = (c.limit >> 16) - 1;
        const u32 end = c.volume == 0 ? last : i + sc.same[(i + c.start) & 0xFF];
        i = end < last ? end : last;
        c.runlen = (((i + 1) << 16) - phase + c.freq - 1) / c.freq;
    }
    const u32 due = (c.next_at += c.runlen * n) - now;
    u32 j = n - 1;
    for (; j > 0 && sc.chan[sc.ring[(h + j) & 7]].next_at - now > due; j--)
        sc.ring[(h + j + 1) & 7] = sc.ring[(h + j) & 7];
    sc.ring[(h + j + 1) & 7] = static_cast<u8>(k);
    head = h + 1;
    return p <= dacpos ? d : 0;
}

// The channels that change within `span` updates after `now`, at most a round: each meets the span once,
// so its new output stands for the whole span.
static void n106_changes(u32 now, u32 span) {
    if (next_min - now > span) return;
    do n106_change(now, 0xFFFFFFFF);
    while (sc.chan[sc.ring[head & 7]].next_at - now <= span);
    next_min = sc.chan[sc.ring[head & 7]].next_at;
}

// The integral of the held outputs from position 0 up to position j of two rounds.
static i32 n106_upto(int j) {
    const int n = channels;
    return j <= n ? sc.sums[j] : sc.sums[n] + sc.sums[j - n];
}

// Any span: a new schedule, channels changing in it, a DAC showing a channel left out, the sound off,
// odd lengths.
[[gnu::noinline]] static i32 n106_get_slow(int cycles) {
    n106sound_t &s = N106sound;
    if (s.disabled) return 0;
    // Here current, countdown and the outputs are kept in the state itself.
    n106_dacsync();
    fast = 0;
    i32 mean;
    if (cycles < s.countdown) {
        if (cycles > 0) s.countdown -= cycles;
        mean = s.output[s.current] * UNIT;
    } else {
        if (!scheduled) n106_schedule();
        const int n = channels;
        const int cur = n106_cur();
        u32 now = ubase + static_cast<u32>(cur);
        // The channel on the DAC holds its output until the span's first update; then come `m` updates 15
        // cycles apart, the last one shown for the `rest` of the span.
        i32 sum = s.output[s.current] * s.countdown;
        const u32 left = static_cast<u32>(cycles - s.countdown);
        int m = static_cast<int>(left / 15) + 1;
        const int rest = static_cast<int>(left % 15);
        // Whole rounds show every active channel for 15 cycles.
        for (; m > n; m -= n) {
            n106_changes(now, static_cast<u32>(n));
            sum += sc.sums[n];
            now += static_cast<u32>(n);
        }
        n106_changes(now, static_cast<u32>(m));
        // The positions after the DAC's show for 15 cycles each, the last one for the rest.
        sum += n106_upto(cur + m) - n106_upto(cur + 1);
        const int last = cur + m >= n ? cur + m - n : cur + m;
        sum += sc.outp[last] * rest;
        now += static_cast<u32>(m);
        ubase = now - static_cast<u32>(last);
        s.current = static_cast<u8>(7 - last);
        s.countdown = 15 - rest;
        mean = apu_div(sum * UNIT, cycles);
    }
    n106_dacsync();
    fast = scheduled && s.current >= 8 - channels ? FAST : 0;
    if (fast) {
        const int cur = 7 - s.current;
        tnow = static_cast<u32>(15 * cur + 15 - s.countdown);
        tdue = 15 * (next_min - ubase);
        i0 = sc.sums[cur + 1] - s.output[s.current] * s.countdown;
    }
    return mean;
}

// The position and the cycles into it of each cycle of the longest round.
struct n106slot_t {
    u8 pos, into;
};
struct n106slots_t {
    n106slot_t v[15 * 8];
    constexpr n106slots_t() : v() {
        for (int t = 0; t < 15 * 8; t++) v[t] = {static_cast<u8>(t / 15), static_cast<u8>(t % 15)};
    }
};
static constexpr n106slots_t slots;

// The span's mean, from the DAC's place (i0) to `t` cycles after the start of the round under way, no
// channel changing in it any more: the integral there less the one at the start, a round's sum for each
// round begun.
static inline i32 n106_span(int cycles, u32 t) {
    const int n = channels;
    i32 from = i0;
    u32 due = tdue;
    for (; t >= roundlen; t -= roundlen) {
        from -= sc.sums[n];
        due -= roundlen;
    }
    const n106slot_t at = slots.v[t];
    const i32 to = sc.sums[at.pos] + sc.outp[at.pos] * at.into;
    tnow = t;
    tdue = due;
    i0 = to;
    // Under 256 cycles of levels within +-120, times UNIT: below 2^22, where the reciprocal is exact.
    const i32 x = (to - from) * UNIT;
    const u32 ax = x < 0 ? 0u - static_cast<u32>(x) : static_cast<u32>(x);
    const i32 mean = static_cast<i32>(static_cast<u64>(ax) * apu_recip.v[cycles] >> 32);
    return x < 0 ? -mean : mean;
}

// A span in which channels change (see N106sound_Get): if it takes at most a round from the DAC's
// update, each shows its new output from its update on; the DAC's own channel keeps showing its old one
// until then, so i0 takes the change of the positions up to the DAC's.
[[gnu::noinline]] static i32 n106_get_changes(int cycles) {
    const u32 cur = slots.v[tnow].pos;
    const u32 base = next_min - tdue / 15;
    const u32 now = base + cur;
    const u32 span = (tnow + static_cast<u32>(cycles)) / 15 - cur;
    if (span > static_cast<u32>(channels)) return n106_get_slow(cycles);
    i32 moved = 0;
    while (next_min - now <= span) {
        moved += n106_change(now, cur);
        next_min = sc.chan[sc.ring[head & 7]].next_at;
    }
    i0 += moved;
    tdue = 15 * (next_min - base);
    return n106_span(cycles, tnow + static_cast<u32>(cycles));
}

i32 N106sound_Get(int cycles) {
    // Nearly every span: 2 to 255 cycles, the sound on, usually without a channel changing.
    if (static_cast<u32>(cycles) - 2u >= fast) return n106_get_slow(cycles);
    const u32 t = tnow + static_cast<u32>(cycles);
    if (t >= tdue) return n106_get_changes(cycles);
    return n106_span(cycles, t);
}

// Auto-increment stops at the last byte instead of wrapping to the first.
static void n106_advance() {
    if (N106sound.autoinc && N106sound.address < 0x7F) N106sound.address++;
}

void N106sound_Write(u32 address, u8 value) {
    expsound_sync();
    n106sound_t &s = N106sound;
    if (address >= 0xF800 && address <= 0xFFFF) {
        s.autoinc = value & 0x80;
        s.address = value & 0x7F;
    } else if (address >= 0x4800 && address <= 0x4FFF) {
        n106_drop();
        if (s.address >= 0x40) n106_sync((s.address >> 3) & 7);
        n106_poke(s.address, value);
        if (s.address >= 0x40) n106_decode((s.address >> 3) & 7);
        n106_advance();
    }
}

u8 N106sound_Read() {
    expsound_sync();
    n106_settle();
    if (N106sound.address >= 0x40) n106_sync((N106sound.address >> 3) & 7);
    u8 v = N106sound.ram[N106sound.address];
    n106_advance();
    return v;
}

void N106sound_Disable(bool off) {
    N106sound.disabled = off;
    if (off) {
        n106_dacsync();
        fast = 0;
    }
}

void N106sound_Load() {
    scheduled = false;
    fast = 0;
    N106sound = n106sound_t{};
    n106_decodeall();
    N106sound_Reset();
}

void N106sound_Unload() {}

void N106sound_Reset() {
    scheduled = false;
    fast = 0;
    // RAM keeps its contents over a reset: it is the cartridge's, and some boards back it with a battery.
    n106sound_t &s = N106sound;
    s.address = 0;
    s.autoinc = 0;
    s.current = 7;
    s.countdown = 15;
    for (i32 &o : s.output) o = 0;
    s.disabled = false;
    n106_decodeall();
}

void N106sound_State(payload_t &p) {
    n106sound_t &s = N106sound;
    n106_settle();
    if (p.save)
        for (int k = 0; k < 8; k++) n106_sync(k);
    payload_u8s(p, s.ram, 128);
    payload_u8(p, s.address);
    payload_u8(p, s.autoinc);
    payload_u8(p, s.current);
    payload_i32(p, s.countdown);
    for (i32 &o : s.output) payload_i32(p, o);
    payload_bool(p, s.disabled);
    if (p.save) return;
    s.address &= 0x7F;
    s.autoinc &= 0x80;
    s.current &= 7;
    if (s.countdown < 1 || s.countdown > 15) s.countdown = 15;
    for (i32 &o : s.output)
        if (o < -120 || o > 105) o = 0;
    n106_decodeall();
    scheduled = false;
    fast = 0;
}

void N106sound_Port(payload_t &p) {
    n106sound_t &s = N106sound;
    n106_settle();
    if (p.save)
        for (int k = 0; k < 8; k++) n106_sync(k);
    u8 port = static_cast<u8>(s.autoinc | s.address);
    payload_u8(p, port);
    payload_u8s(p, s.ram, 128);
    if (p.save) return;
    s.autoinc = port & 0x80;
    s.address = port & 0x7F;
    n106_decodeall();
    scheduled = false;
    fast = 0;
}
