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

static inline i32 n106_update(int k) {
    n106chan_t &c = chan[k];
    // A frequency is below the shortest wave's length in phase units, so one subtraction wraps it; only a
    // shortened wave can leave the phase further out.
    u32 phase = c.phase + c.freq;
    if (phase >= c.limit) {
        phase -= c.limit;
        if (phase >= c.limit) phase %= c.limit;
    }
    c.phase = phase;
    return N106sound.output[k] = wave[((phase >> 16) + c.start) & 0xFF] * c.volume;
}

// The same update reading the packed RAM itself, for the reference below.
static i32 n106_update_ram(int k) {
    n106chan_t &c = chan[k];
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

// The updates by schedule: a channel's output changes only when its phase reaches the next wave sample or
// wraps, so each channel keeps the count of updates until then (`run`) and the global update number of
// that update (`next_at`); the updates in between only show its held output, and its phase takes them
// all at once at that update. Spans without such an update sum the held outputs in the channels' order.
// `ucount` numbers the updates; `last_at` is each channel's last update that brought its phase up to
// date. Whatever reads the phases first settles them (n106_settle); whatever changes the registers, the
// RAM or the order also drops the schedule (n106_drop), and the next one starts with a full update of
// every channel.
static bool scheduled;
static u32 ucount, next_min;
static u32 next_at[8], runlen[8], last_at[8];
static i32 roundsum;  // the held outputs of every active channel
static u8 order[16];  // the channels at each position of two rounds of the order: 7, 6, ... 8 - count, 7, ...
// The active channels by their next due update, soonest first, in a ring from `duehead`: next_min is
// the first one's.
static u8 dueorder[8];
static u32 duehead;

// Channel k's next due update has moved later: it leaves its place (usually the first) and goes back
// past those due before it (usually none: it is due last).
static inline void n106_requeue(int k) {
    const u32 n = static_cast<u32>(channels);
    const u32 at = next_at[k];
    u32 i = 0;
    if (dueorder[duehead & 7] == k) {
        duehead++;
    } else {
        while (dueorder[(duehead + i) & 7] != k) i++;
        for (; i > 0; i--) dueorder[(duehead + i) & 7] = dueorder[(duehead + i - 1) & 7];
        duehead++;
    }
    // The ring has n - 1 entries from duehead; k goes in from the back.
    u32 j = n - 1;
    for (; j > 0 && next_at[dueorder[(duehead + j - 1) & 7]] > at; j--)
        dueorder[(duehead + j) & 7] = dueorder[(duehead + j - 1) & 7];
    dueorder[(duehead + j) & 7] = static_cast<u8>(k);
}

static inline int n106_first() { return dueorder[duehead & 7]; }

static int pos_of(int k) { return 7 - k; }

// apu_div for the usual span's means, |x| < 2^24 and d < 256, where its reciprocal is exact.
static inline i32 n106_div(i32 x, int d) {
    if (d < 2) return x;
    const u32 ax = x < 0 ? 0u - static_cast<u32>(x) : static_cast<u32>(x);
    const i32 q = static_cast<i32>(static_cast<u64>(ax) * apu_recip.v[d] >> 32);
    return x < 0 ? -q : q;
}

// The order's position of the channel on the DAC; a channel left out by a smaller count is followed by 7.
static int cur_pos() {
    const int n = channels;
    return N106sound.current < 8 - n ? n - 1 : pos_of(N106sound.current);
}

// Updates of channel k until its phase reaches the next wave sample or the wave's end: at least 1; a
// frequency of 0 never does.
static u32 n106_run(int k) {
    const n106chan_t &c = chan[k];
    if (c.freq == 0) return 0x7FFFFFF;
    // A phase beyond a shortened wave wraps at the next update.
    if (c.phase >= c.limit) return 1;
    u32 boundary = ((c.phase >> 16) + 1) << 16;
    boundary = boundary < c.limit ? boundary : c.limit;
    return (boundary - c.phase + c.freq - 1) / c.freq;
}

static void n106_schedule() {
    const int n = channels;
    const int cur = cur_pos();
    ucount = 0;
    next_min = 0xFFFFFFFF;
    for (int k = 8 - n; k < 8; k++) {
        // The channel's next update, counted from the one after the channel on the DAC.
        const u32 d = static_cast<u32>((pos_of(k) - cur - 1 + 2 * n) % n) + 1;
        // The output held may not be what the registers now give (a write, a reset): the next update is
        // a full one.
        last_at[k] = d - n;
        runlen[k] = 1;
        next_at[k] = last_at[k] + runlen[k] * n;
        next_min = next_at[k] < next_min ? next_at[k] : next_min;
    }
    for (int j = 0; j < 2 * n; j++) order[j] = static_cast<u8>(7 - (j < n ? j : j - n));
    // Insertion by next due update.
    duehead = 0;
    for (int i = 0; i < n; i++) {
        const u8 k = static_cast<u8>(7 - i);
        int j = i;
        for (; j > 0 && next_at[dueorder[j - 1]] > next_at[k]; j--) dueorder[j] = dueorder[j - 1];
        dueorder[j] = k;
    }
    roundsum = 0;
    for (int k = 8 - n; k < 8; k++) roundsum += N106sound.output[k];
    scheduled = true;
}

// Brings every active channel's phase up to the updates done (as many as whole rounds since its last).
static void n106_settle() {
    if (!scheduled) return;
    const u32 n = static_cast<u32>(channels);
    for (int k = 8 - channels; k < 8; k++) {
        const u32 done = (ucount - last_at[k]) / n;
        chan[k].phase += done * chan[k].freq;
        last_at[k] += done * n;
        runlen[k] -= done;
    }
}

static void n106_drop() {
    n106_settle();
    scheduled = false;
}

// Channel k's update number u, at which its phase reaches the next wave sample: the phase brought up to
// date and the update itself, and the next such update scheduled.
static inline i32 n106_due(int k, u32 u) {
    const u32 n = static_cast<u32>(channels);
    chan[k].phase += (runlen[k] - 1) * chan[k].freq;
    const i32 before = N106sound.output[k];
    const i32 o = n106_update(k);
    roundsum += o - before;
    last_at[k] = u;
    runlen[k] = n106_run(k);
    next_at[k] = u + runlen[k] * n;
    n106_requeue(k);
    return o;
}

static void n106_rescheduled() {
    next_min = 0xFFFFFFFF;
    for (int c = 8 - channels; c < 8; c++) next_min = next_at[c] < next_min ? next_at[c] : next_min;
}

[[gnu::noinline]] static i32 n106_get_scheduled(int cycles) {
    n106sound_t &s = N106sound;
    // The update numbers start again long before they could wrap.
    if (!scheduled || ucount > (1u << 30)) {
        n106_settle();
        n106_schedule();
    }
    const i32 sum = s.output[s.current] * s.countdown;
    const int left = cycles - s.countdown;
    // Updates in the span: one as the countdown ends, then one every 15 cycles.
    const int n = channels;
    const u32 m = left < 70000 ? 1 + static_cast<u32>(left) * 34953 / (1u << 19) : 0x7FFFFFFF;
    const bool due = ucount + m >= next_min;
    // A span of at most one round meets each channel once at most, so a channel due in it shows its new
    // output there; a span of one round more without a due channel only meets held outputs.
    if (static_cast<int>(m) <= n || (!due && static_cast<int>(m) - 1 <= n)) {
        if (due) {
            u32 least = 0xFFFFFFFF;
            for (int k = 8 - n; k < 8; k++) {
                if (next_at[k] - ucount <= m) n106_due(k, next_at[k]);
                least = next_at[k] < least ? next_at[k] : least;
            }
            next_min = least;
        }
        const int rest = left - 15 * static_cast<int>(m - 1);
        const int cur = cur_pos();
        int lastpos = cur + static_cast<int>(m);
        if (lastpos >= n) lastpos -= n;
        if (lastpos >= n) lastpos -= n;
        // The outputs of the channels at the positions after the current one, the last one shown for the
        // cycles left.
        // Whichever is shorter: the positions in the span, or the round less those outside it.
        i32 between = 0;
        const int end = cur + static_cast<int>(m);
        if (2 * (static_cast<int>(m) - 1) <= n) {
            for (int j = cur + 1; j < end; j++) between += s.output[order[j]];
        } else {
            between = roundsum;
            if (end <= cur + n) {
                between -= s.output[order[end]];
                for (int j = end + 1; j <= cur + n; j++) between -= s.output[order[j]];
            }
        }
        const i32 o = s.output[7 - lastpos];
        ucount += m;
        s.current = static_cast<u8>(7 - lastpos);
        s.countdown = 15 - rest;
        return apu_div((sum + between * 15 + o * rest) * UNIT, cycles);
    }
    const int first = 8 - n;
    int k = s.current;
    i32 acc = 0, o;
    int l = left;
    for (;;) {
        k = k <= first ? 7 : k - 1;
        ucount++;
        o = ucount == next_at[k] ? n106_due(k, ucount) : s.output[k];
        if (l < 15) break;
        acc += o;
        l -= 15;
    }
    s.current = static_cast<u8>(k);
    s.countdown = 15 - l;
    n106_rescheduled();
    return apu_div((sum + acc * 15 + o * l) * UNIT, cycles);
}

i32 N106sound_Get(int cycles) {
    n106sound_t &s = N106sound;
    if (s.disabled) return 0;
    // The usual span with the schedule standing: at most one round of updates, so the span's mean comes from
    // the round's sum (after the channels due in it) less the positions it does not reach.
    const int left = cycles - s.countdown;
    if (scheduled && static_cast<u32>(left) < 15 * 8 && ucount < (1u << 30)) {
        const int m = 1 + left * 34953 / (1 << 19);
        const int n = channels;
        if (m <= n) {
            // The channel on the DAC holds its output until the span's first update.
            const i32 sum = s.output[s.current] * s.countdown;
            // A span of at most one round meets each channel once at most: a channel due in it shows its
            // new output there.
            const u32 limit = ucount + static_cast<u32>(m);
            if (limit >= next_min) {
                do {
                    const int k = n106_first();
                    n106_due(k, next_at[k]);
                } while (next_at[n106_first()] <= limit);
                next_min = next_at[n106_first()];
            }
            const int cur = cur_pos();
            int lastpos = cur + m;
            if (lastpos >= n) lastpos -= n;
            // The positions after the current one up to the last, left out of the round: the last one
            // round to the current one.
            i32 between = roundsum;
            for (int j = lastpos;; j = j + 1 == n ? 0 : j + 1) {
                between -= s.output[7 - j];
                if (j == cur) break;
            }
            const i32 o = s.output[7 - lastpos];
            const int rest = left - 15 * (m - 1);
            ucount += static_cast<u32>(m);
            s.current = static_cast<u8>(7 - lastpos);
            s.countdown = 15 - rest;
            // Under 135 cycles of levels within +-120, times UNIT: below 2^24.
            return n106_div((sum + between * 15 + o * rest) * UNIT, cycles);
        }
    }
    if (cycles <= 0) return s.output[s.current] * UNIT;
    if (cycles < s.countdown) {
        s.countdown -= cycles;
        return s.output[s.current] * UNIT;
    }
    return n106_get_scheduled(cycles);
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
