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

// Each channel's registers decoded, and its phase, kept beside the RAM that holds them: the RAM is
// brought up to date before the CPU or a state reads it, and the decoding after every write.
struct n106chan_t {
    u32 freq, limit, phase;
    u8 start, volume;
    u32 runlen, next_at;  // by the schedule below
};
static n106chan_t chan[8];
static int channels = 1;
// The sound RAM as 256 samples less 8, kept beside it for the updates' lookups: every change of the RAM
// passes through n106_poke or n106_unpackall.
static i8 wave[256];

static void n106_poke(int a, u8 v) {
    N106sound.ram[a] = v;
    wave[2 * a] = static_cast<i8>((v & 15) - 8);
    wave[2 * a + 1] = static_cast<i8>((v >> 4) - 8);
}

static void n106_unpackall() {
    for (int a = 0; a < 128; a++) n106_poke(a, N106sound.ram[a]);
}

static void n106_decode(int k) {
    const u8 *r = N106sound.ram + 0x40 + k * 8;
    n106chan_t &c = chan[k];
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

static void n106_sync(int k) {
    const int a = 0x40 + k * 8;
    n106_poke(a + 1, static_cast<u8>(chan[k].phase));
    n106_poke(a + 3, static_cast<u8>(chan[k].phase >> 8));
    n106_poke(a + 5, static_cast<u8>(chan[k].phase >> 16));
}

// One update of channel k reading the packed RAM itself, for the reference below.
static i32 n106_update_ram(int k) {
    n106chan_t &c = chan[k];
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

static void n106_drop();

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
// number of that update (`next_at`, counted by `ucount`) and how many of its own updates lead there from
// the one its phase is of (`runlen`); the updates of a span sum the held outputs by position, a whole
// round at a time. Whatever reads the phases first settles them (n106_settle); whatever changes the
// registers, the RAM or the count drops the schedule (n106_drop), and the next one starts with a full
// update of every channel. The update numbers wrap freely: only their differences are compared.
static bool scheduled;
static u32 ucount;
static int cur;  // the position of the channel on the DAC: 0 is channel 7, n - 1 channel 8 - n
// The held outputs by position over two rounds, summed: before[j] is the sum of positions 0 to j - 1, so
// a round's sum is before[n] and the outputs from position a to b - 1 sum to before[b] - before[a].
static i32 before[17];
static u8 ring[8];                      // the active channels by their next change, soonest first, from `head`
static u32 head, next_min;              // next_min: the first one's next_at
static constexpr u32 NEVER = 1u << 27;  // the run of a channel at frequency 0 (times 8 stays below 2^31)

// Updates of channel c until its output changes or its phase wraps: at least 1.
static u32 n106_run(const n106chan_t &c) {
    // A phase beyond a shortened wave wraps at the next update.
    if (c.phase >= c.limit) return 1;
    if (c.freq == 0) return NEVER;
    const u32 len = c.limit >> 16;
    u32 i = c.phase >> 16;
    if (c.volume == 0) {
        i = len - 1;
    } else {
        const i8 shown = wave[(i + c.start) & 0xFF];
        while (i + 1 < len && wave[(i + 1 + c.start) & 0xFF] == shown) i++;
    }
    return (((i + 1) << 16) - c.phase + c.freq - 1) / c.freq;
}

static void n106_schedule() {
    const n106sound_t &s = N106sound;
    const int n = channels;
    // A channel left out by a smaller count is followed by 7, as the last position is.
    cur = s.current < 8 - n ? n - 1 : 7 - s.current;
    ucount = 0;
    head = 0;
    for (int i = 0; i < n; i++) {
        // The positions after the DAC's come first; the output held may not be what the registers now give
        // (a write, a reset), so each one's next update is a full one.
        const int p = (cur + 1 + i) % n;
        const int k = 7 - p;
        ring[i] = static_cast<u8>(k);
        chan[k].runlen = 1;
        chan[k].next_at = static_cast<u32>(i) + 1;
    }
    before[0] = 0;
    for (int j = 0; j < 2 * n; j++) before[j + 1] = before[j] + s.output[7 - j % n];
    next_min = 1;
    scheduled = true;
}

// Brings every active channel's phase up to its last update.
static void n106_settle() {
    if (!scheduled) return;
    const u32 n = static_cast<u32>(channels);
    for (int k = 8 - channels; k < 8; k++) {
        n106chan_t &c = chan[k];
        const u32 done = (ucount - (c.next_at - c.runlen * n)) / n;
        c.phase += done * c.freq;
        c.runlen -= done;
    }
}

static void n106_drop() {
    n106_settle();
    scheduled = false;
}

// The first channel of the ring changes at its next_at: the updates of its run at once, its new output,
// and back into the ring by its next change (usually last: the ring is in the order of the positions).
static void n106_change() {
    const int k = ring[head & 7];
    n106chan_t &c = chan[k];
    const u32 n = static_cast<u32>(channels);
    u32 phase = c.phase + c.runlen * c.freq;
    if (phase >= c.limit) {
        phase -= c.limit;
        if (phase >= c.limit) phase %= c.limit;
    }
    c.phase = phase;
    const i32 o = wave[((phase >> 16) + c.start) & 0xFF] * c.volume;
    const i32 d = o - N106sound.output[k];
    N106sound.output[k] = o;
    if (d != 0) {
        const u32 p = static_cast<u32>(7 - k);
        for (u32 j = p + 1; j <= 2 * n; j++) before[j] += d;
        for (u32 j = p + n + 1; j <= 2 * n; j++) before[j] += d;
    }
    c.runlen = n106_run(c);
    c.next_at += c.runlen * n;
    head++;
    const u32 due = c.next_at - ucount;
    u32 j = n - 1;
    for (; j > 0 && chan[ring[(head + j - 1) & 7]].next_at - ucount > due; j--)
        ring[(head + j) & 7] = ring[(head + j - 1) & 7];
    ring[(head + j) & 7] = static_cast<u8>(k);
}

// The channels that change within the next `span` updates, at most a round: each meets the span once, so
// its new output stands for the whole span.
static inline void n106_changes(u32 span) {
    if (next_min - ucount > span) return;
    do n106_change();
    while (chan[ring[head & 7]].next_at - ucount <= span);
    next_min = chan[ring[head & 7]].next_at;
}

// apu_div for the usual span's means, |x| < 2^24 and d < 256, where its reciprocal is exact.
static inline i32 n106_div(i32 x, int d) {
    if (d < 2 || d >= 256) return apu_div(x, d);
    const u32 ax = x < 0 ? 0u - static_cast<u32>(x) : static_cast<u32>(x);
    const i32 q = static_cast<i32>(static_cast<u64>(ax) * apu_recip.v[d] >> 32);
    return x < 0 ? -q : q;
}

// The span's last `m` updates (at most a round), the channels changing in them already changed: the
// positions after the DAC's show for 15 cycles each, the last one for the `rest` of the span.
static inline i32 n106_finish(i32 sum, int m, int rest, int cycles) {
    n106sound_t &s = N106sound;
    const i32 between = before[cur + m] - before[cur + 1];
    const i32 o = before[cur + m + 1] - before[cur + m];
    ucount += static_cast<u32>(m);
    cur += m;
    if (cur >= channels) cur -= channels;
    s.current = static_cast<u8>(7 - cur);
    s.countdown = 15 - rest;
    return n106_div((sum + between * 15 + o * rest) * UNIT, cycles);
}

// A span with a new schedule, whole rounds or channels changing in it.
[[gnu::noinline]] static i32 n106_get_changes(int cycles, i32 sum, int m, int rest) {
    if (!scheduled) n106_schedule();
    const int n = channels;
    // Whole rounds show every active channel for 15 cycles.
    for (; m > n; m -= n) {
        n106_changes(static_cast<u32>(n));
        sum += before[n] * 15;
        ucount += static_cast<u32>(n);
    }
    n106_changes(static_cast<u32>(m));
    return n106_finish(sum, m, rest, cycles);
}

i32 N106sound_Get(int cycles) {
    n106sound_t &s = N106sound;
    if (s.disabled) return 0;
    if (cycles < s.countdown) {
        if (cycles > 0) s.countdown -= cycles;
        return s.output[s.current] * UNIT;
    }
    // The channel on the DAC holds its output until the span's first update; then come `m` updates 15
    // cycles apart, the last one shown for the `rest` of the span.
    const i32 sum = s.output[s.current] * s.countdown;
    const u32 left = static_cast<u32>(cycles - s.countdown);
    const int m = static_cast<int>(left / 15) + 1;
    const int rest = static_cast<int>(left % 15);
    // Usually the span is at most a round in which no channel changes.
    if (!scheduled || m > channels || next_min - ucount <= static_cast<u32>(m))
        return n106_get_changes(cycles, sum, m, rest);
    return n106_finish(sum, m, rest, cycles);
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

void N106sound_Disable(bool off) { N106sound.disabled = off; }

void N106sound_Load() {
    scheduled = false;
    N106sound = n106sound_t{};
    n106_decodeall();
    N106sound_Reset();
}

void N106sound_Unload() {}

void N106sound_Reset() {
    scheduled = false;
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
}
