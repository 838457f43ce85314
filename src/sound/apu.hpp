// The console's sound unit: pulse, triangle, noise, DMC and one expansion chip. It runs in CPU cycles: the
// machine brings it up to the cycle of every $4000-$4017 access (apu_run), the frame counter clocks the
// length counters, envelopes, sweeps and the triangle's linear counter, and the DMC fetches and raises
// its IRQ at its own cycles, for which the unit is a source of the machine's scheduler. Output samples
// are made as the unit's clock passes each sample's end.
#pragma once
#include "types.hpp"

// x / d (rounded towards zero, as the division) by a multiply: the handheld's CPU divides slowly, and the
// sample loop's means divide by small counts. Exact for 1 <= d <= APU_RECIP_MAX and |x| * d < 2^32, which
// covers every mean of a sample at our rates; anything else falls back to the division.
constexpr int APU_RECIP_MAX = 1024;
struct apu_recip_t {
    u32 v[APU_RECIP_MAX + 1];
    constexpr apu_recip_t() : v() {
        for (u32 d = 2; d <= APU_RECIP_MAX; d++) v[d] = static_cast<u32>(((u64{1} << 32) + d - 1) / d);
    }
};
inline constexpr apu_recip_t apu_recip;
inline i32 apu_div(i32 x, i32 d) {
    const u32 ax = x < 0 ? 0u - static_cast<u32>(x) : static_cast<u32>(x);
    if (d < 2 || d > APU_RECIP_MAX || static_cast<u64>(ax) * static_cast<u32>(d) >= (u64{1} << 32)) return x / d;
    const i32 q = static_cast<i32>(static_cast<u64>(ax) * apu_recip.v[d] >> 32);
    return x < 0 ? -q : q;
}

// A cartridge sound chip; Get is called once per output sample with the CPU cycles it spans.
struct soundchip_t {
    void (*Load)();
    void (*Unload)();
    void (*Reset)();
    i32 (*Get)(int cycles);
};

struct square_t {
    u8 regs[4];
    bool enabled;
    i32 phase;   // CPU cycles left until the next timer step, 16.16 fixed point
    i32 period;  // 11-bit timer period
    i32 output;
    bool constvolume;
    bool loop;  // length counter halted, envelope looping
    u8 volume;
    i32 sweepcount;   // sweep divider, in half-frame clocks
    i32 sweepperiod;  // divider period + 1
    bool sweepenabled;
    u8 sweepshift;
    bool sweepnegate;
    i32 periodlimit;
    i32 envcount;   // envelope divider, in quarter-frame clocks
    i32 envperiod;  // volume + 1
    u8 envlevel;    // the volume heard is 15 - envlevel
    i32 length;     // in half-frame clocks; 0 silences the channel
    u8 step;        // duty sequence position 0-15
    i32 dutysteps;
    bool envstart;     // $4003 written: the envelope restarts at the next quarter-frame clock
    bool sweepreload;  // $4001 written: the sweep divider reloads at the next half-frame clock
};

struct triangle_t {
    u8 regs[3];  // $4008, $400A, $400B
    bool enabled;
    i32 phase;   // 16.16 fixed point
    i32 period;  // 11-bit value + 1
    i32 output;
    u8 step;         // 0-31
    bool loop;       // $4008 bit 7: length halted, linear counter reloaded every quarter frame
    bool counting;   // the linear counter counts down; false: it reloads at the next quarter frame
    i32 startdelay;  // unused: the quarter-frame clocks time the linear counter
    i32 length;      // half-frame clocks
    i32 linear;      // quarter-frame clocks
};

struct noise_t {
    u8 regs[3];  // $400C, $400E, $400F
    bool enabled;
    i32 phase;  // 16.16 fixed point
    i32 period;
    i32 output;
    i32 envcount;
    i32 envperiod;
    u8 envlevel;
    bool constvolume;
    bool loop;
    u8 volume;
    i32 length;
    u8 tap;  // $40 short mode, $02 long mode
    bool envstart;
};

struct dmc_t {
    u8 regs[4];  // regs[1] doubles as the 7-bit delta counter
    bool enabled;
    i32 phase;   // unused: the bit clock is `nexttick`
    i32 period;  // CPU cycles per bit
    i32 output;
    u32 address;
    u32 startaddress;
    i32 bitsleft;   // bits left in the output unit's byte, 1-8
    i32 startbits;  // sample length in bytes: $4013 * 16 + 1
    u8 sample;      // the output unit's shift register, played from bit 0
    bool loop;
    bool irqenable;
    bool irqflag;
    i32 bytesleft;  // bytes of the sample not fetched yet; $4015 bit 4
    u8 buffer;      // the fetched byte waiting for the output unit
    bool bufferfull;
    bool silence;  // the output unit found the buffer empty: this byte plays nothing
    u64 nexttick;  // CPU cycle of the next bit
};

using apu_process_t = void (*)(i16 *buffer, int count);

struct apu_t {
    square_t square[2];
    triangle_t triangle;
    noise_t noise;
    dmc_t dmc;
    u8 enablereg;    // last $4015 value
    i32 statusflag;  // $4015 bit 6: the frame interrupt flag, cleared by the read
    i16 *buffer;     // the last output buffer
    i32 samplesperframe;
    u8 mixmask;  // bit 0 pulse 1 ... bit 4 DMC, bit 5 expansion chip
    i32 filter;  // stored only
    double basefreq;
    i32 cyclerate;  // CPU cycles per output sample, 16.16 fixed point (the handheld has no FPU)
    i32 samplerate;
    i32 samplebits;
    i32 refreshrate;
    apu_process_t process;
    void (*irqfunc)();
    u8 (*statusfunc)();
    const soundchip_t *ext;
    // Time: the CPU cycle the unit has run up to, and the end of the next output sample (16.16).
    u64 cycle;
    u64 nextsample;
    // The frame counter: mode (0 four steps, 1 five steps) and IRQ inhibit from $4017, the step due next,
    // the cycle its sequence started, and a $4017 write waiting for its 3 or 4 cycles of delay.
    u8 reg4017;
    u8 framemode;
    bool frameinhibit;
    int framestep;
    u64 framestart;
    u64 framereset;  // cycle of the pending restart, or ~0
    u8 pending4017;
};

// Fresh context for the given output (basefreq 0 = the NTSC CPU clock); installs the producer when sound is on.
apu_t *apu_create(double basefreq, int samplerate, int refreshrate, int samplebits, void (*irqfunc)());
void apu_destroy(apu_t **context);    // unloads the attached chip, clears the pointer
void apu_setcontext(apu_t *context);  // the whole record into the working state
void apu_getcontext(apu_t *context);  // the working state out into the record
void apu_setparams(double basefreq, int samplerate, int refreshrate, int samplebits);
void apu_reset(int hard);
void apu_write(u32 address, u8 value);
u8 apu_read(u32 address);
void apu_process(i16 *buffer, int count);  // synthesises count samples (rounded down to even) into buffer
void apu_setchan(int channel, int on);     // channel 0-5 in or out of the mix
// Where the frame counter stands in its sequence and a DMC transfer in progress, relative to the unit's clock,
// so a state saved mid-frame goes on as the machine that saved it: mode 1 saves into, 0 loads from the
// APU_TIMINGBYTES of `data` (after the registers' replay). Loaded values outside what the unit can hold are cut.
void apu_rebase();  // the unit's clock and its due times moved to the machine's clock (after a state load)
constexpr int APU_TIMINGBYTES = 32;
void apu_timing(int mode, u8 *data);
void apu_setfilter(int type);
void apu_setext(apu_t *context, const soundchip_t *chip);
void apu_enable();
void apu_disable();
// Brings the unit up to CPU cycle `cycle` (an earlier cycle changes nothing): frame counter steps, DMC bits
// and fetches, and the output samples whose end it passes, in the order of their cycles.
void apu_run(u64 cycle);
bool apu_irq();
// A loaded state's $4017: mode and inhibit, the sequence starting over now (no clocks, no delay).
void apu_setframecounter(u8 value);  // the unit holds the CPU's IRQ line (frame or DMC interrupt flag set)
// At the end of a frame (emulation thread): runs up to the machine's cycle and queues the samples made
// since the last call for the device. Every channel advances whether or not it is heard.
void apu_endframe();
