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

opll_t *VRC7sound_Core() { return core; }

void VRC7sound_Load() {
    if (core) {
        log_message("YM2413 already created!\n");
        return;
    }
    core = opll_create(OPLL_CLOCK, OUTPUT_RATE);
    if (!core) log_message("Unable to create YM2413!\n");
    latch = 0;
    held = false;
    // Half a sample in hand keeps requests of 111 and 112 cycles at one core sample each.
    cyclefrac = CYCLES_PER_SAMPLE / 2;
    last = 0;
}

void VRC7sound_Unload() {
    opll_delete(core);
    core = nullptr;
}

void VRC7sound_Reset() {
    opll_reset(core);
    latch = 0;
    held = false;
    cyclefrac = CYCLES_PER_SAMPLE / 2;
    last = 0;
}

void VRC7sound_Hold(bool on) {
    if (on && !held) {
        expsound_sync();
        opll_audioreset(core);
        last = 0;
    }
    held = on;
}

i32 VRC7sound_Get(int cycles) {
    if (!core || held) return 0;
    if (cycles > 0) {
        cyclefrac += static_cast<u32>(cycles) << 16;
        i32 sum = 0, n = 0;
        while (cyclefrac >= CYCLES_PER_SAMPLE) {
            cyclefrac -= CYCLES_PER_SAMPLE;
            sum += opll_calc(core);
            n++;
        }
        if (n) last = n == 1 ? sum : sum / n;
    }
    return last * GAIN >> 8;
}

void VRC7sound_Write(u32 address, u8 value) {
    if (held) return;
    expsound_sync();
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
    payload_u8(p, latch);
    payload_le32(p, cyclefrac);
    payload_i32(p, last);
    if (core) opll_state(core, p);
    payload_bool(p, held);
    if (p.save) return;
    cyclefrac %= CYCLES_PER_SAMPLE;
    if (last < -1530 || last > 1530) last = 0;
}
