// Konami VRC7 sound. The FM core runs on its own 3.58 MHz resonator, not on the CPU clock; it is created
// for the sound unit's output rate and fed by the CPU cycles of each request, so its pitch follows the
// output's real length whatever rate the requests come at.
#include "sound/s_VRC7.hpp"

#include "shell/log.hpp"
#include "sound/expansion.hpp"

const soundchip_t vrc7 = {VRC7sound_Load, VRC7sound_Unload, VRC7sound_Reset, VRC7sound_Get};

static constexpr u32 OPLL_CLOCK = 3579545;
static constexpr u32 OUTPUT_RATE = 16000;
// CPU cycles per core sample, 16.16 (1789772.73 / 16000).
static constexpr u32 CYCLES_PER_SAMPLE = 7330909;
// Mix units per carrier step, 8 fractional bits: the pseudo-square patch at full volume near 440 Hz then
// sits 11 dB above an APU pulse at full volume.
static constexpr i32 GAIN = 15366;

static opll_t *core;
static u8 latch;
static u32 cyclefrac;  // CPU cycles owed to the core, 16.16
static i32 last;       // the last core sample, for requests shorter than a sample
static bool held;      // in reset by the board's $E000 bit 6

// The core works ahead in blocks; what a block has not yet handed out is taken back before anything
// changes the core or looks at it (a register write, the hold, a state), by running the block's start
// again up to the samples handed out.
static constexpr u32 AHEAD = OPLL_BLOCK;
static i16 ahead[AHEAD];
static u32 have, used;
static opll_t blockstart;

static void VRC7_catchup() {
    if (used < have) {
        *core = blockstart;
        if (used) opll_run(core, ahead, used);
    }
    have = used = 0;
}

static inline i32 VRC7_next() {
    if (used == have) {
        blockstart = *core;
        opll_run(core, ahead, AHEAD);
        have = AHEAD;
        used = 0;
    }
    return ahead[used++];
}

static void VRC7_clear() {
    latch = 0;
    held = false;
    // Half a sample in hand keeps requests of 111 and 112 cycles at one core sample each.
    cyclefrac = CYCLES_PER_SAMPLE / 2;
    last = 0;
    have = used = 0;
}

opll_t *VRC7sound_Core() {
    if (core) VRC7_catchup();
    return core;
}

void VRC7sound_Load() {
    if (core) {
        log_message("YM2413 already created!\n");
        return;
    }
    core = opll_create(OPLL_CLOCK, OUTPUT_RATE);
    if (!core) log_message("Unable to create YM2413!\n");
    VRC7_clear();
}

void VRC7sound_Unload() {
    opll_delete(core);
    core = nullptr;
    have = used = 0;
}

void VRC7sound_Reset() {
    opll_reset(core);
    VRC7_clear();
}

void VRC7sound_Hold(bool on) {
    if (on && !held) {
        expsound_sync();
        if (core) VRC7_catchup();
        opll_audioreset(core);
        last = 0;
    }
    held = on;
}

// The mean of the core samples that fall into the span, each from `next`.
template <typename Next>
static inline i32 VRC7_get(int cycles, Next next) {
    if (cycles > 0) {
        cyclefrac += static_cast<u32>(cycles) << 16;
        if (cyclefrac >= CYCLES_PER_SAMPLE) {
            cyclefrac -= CYCLES_PER_SAMPLE;
            i32 sum = next();
            if (cyclefrac >= CYCLES_PER_SAMPLE) {
                // A longer span than the usual one sample.
                i32 n = 1;
                do {
                    cyclefrac -= CYCLES_PER_SAMPLE;
                    sum += next();
                    n++;
                } while (cyclefrac >= CYCLES_PER_SAMPLE);
                sum /= n;
            }
            last = sum;
        }
    }
    return last * GAIN >> 8;
}

[[gnu::noinline]] static i32 VRC7_getslow(int cycles) {
    if (!core || held) return 0;
    return VRC7_get(cycles, VRC7_next);
}

// The usual request, at most one sample that the block in hand still holds, needs none of the above:
// samples in hand also mean a core that is not held.
i32 VRC7sound_Get(int cycles) {
    if (used < have && cycles > 0) {
        const u32 f = cyclefrac + (static_cast<u32>(cycles) << 16);
        if (f < 2 * CYCLES_PER_SAMPLE) {
            if (f >= CYCLES_PER_SAMPLE) {
                cyclefrac = f - CYCLES_PER_SAMPLE;
                last = ahead[used++];
            } else {
                cyclefrac = f;
            }
            return last * GAIN >> 8;
        }
    }
    return VRC7_getslow(cycles);
}

i32 VRC7sound_GetSamples(int cycles) {
    if (!core || held) return 0;
    VRC7_catchup();
    return VRC7_get(cycles, [] { return static_cast<i32>(opll_calc(core)); });
}

void VRC7sound_Write(u32 address, u8 value) {
    if (held) return;
    expsound_sync();
    if (core) VRC7_catchup();
    switch (address & 0xF030) {
        case 0x9010:
            latch = value;
            break;
        case 0x9030:
            opll_write(core, latch, value);
            break;
        default:
            break;
    }
}

void VRC7sound_State(payload_t &p) {
    if (core) VRC7_catchup();
    payload_u8(p, latch);
    payload_le32(p, cyclefrac);
    payload_i32(p, last);
    if (core) opll_state(core, p);
    payload_bool(p, held);
    if (p.save) return;
    cyclefrac %= CYCLES_PER_SAMPLE;
    if (last < -1530 || last > 1530) last = 0;
}
