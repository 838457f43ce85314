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

// The update-by-update reference of the tests.
i32 N106sound_GetSteps(int cycles) {
    n106sound_t &s = N106sound;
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

// The DAC shows each update's channel for 15 cycles: the mean is 15 times the sum of the updates' outputs,
// with the span's ends cut to the cycles that fall in it.
i32 N106sound_Get(int cycles) {
    n106sound_t &s = N106sound;
    if (s.disabled) return 0;
    if (cycles <= 0) return s.output[s.current] * UNIT;
    if (cycles < s.countdown) {
        s.countdown -= cycles;
        return s.output[s.current] * UNIT;
    }
    const i32 sum = s.output[s.current] * s.countdown;
    int left = cycles - s.countdown;
    const int first = 8 - channels;
    int k = s.current;
    i32 acc = 0, o;
    for (;;) {
        k = k <= first ? 7 : k - 1;
        o = n106_update(k);
        if (left < 15) break;
        acc += o;
        left -= 15;
    }
    s.current = static_cast<u8>(k);
    s.countdown = 15 - left;
    return apu_div((sum + acc * 15 + o * left) * UNIT, cycles);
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
        if (s.address >= 0x40) n106_sync((s.address >> 3) & 7);
        n106_poke(s.address, value);
        if (s.address >= 0x40) n106_decode((s.address >> 3) & 7);
        n106_advance();
    }
}

u8 N106sound_Read() {
    expsound_sync();
    if (N106sound.address >= 0x40) n106_sync((N106sound.address >> 3) & 7);
    u8 v = N106sound.ram[N106sound.address];
    n106_advance();
    return v;
}

void N106sound_Disable(bool off) { N106sound.disabled = off; }

void N106sound_Load() {
    N106sound = n106sound_t{};
    n106_decodeall();
    N106sound_Reset();
}

void N106sound_Unload() {}

void N106sound_Reset() {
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
}

void N106sound_Port(payload_t &p) {
    n106sound_t &s = N106sound;
    if (p.save)
        for (int k = 0; k < 8; k++) n106_sync(k);
    u8 port = static_cast<u8>(s.autoinc | s.address);
    payload_u8(p, port);
    payload_u8s(p, s.ram, 128);
    if (p.save) return;
    s.autoinc = port & 0x80;
    s.address = port & 0x7F;
    n106_decodeall();
}
