// The console's sound unit: pulse, triangle, noise, DMC and one expansion chip.
#pragma once
#include "types.hpp"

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
    i32 phase;  // CPU cycles left until the next timer step, 16.16 fixed point
    i32 period;   // 11-bit timer period
    i32 output;
    bool constvolume;
    bool loop;  // length counter halted, envelope looping
    u8 volume;
    i32 sweepcount;
    i32 sweepperiod;
    bool sweepenabled;
    u8 sweepshift;
    bool sweepnegate;
    i32 periodlimit;
    i32 envcount;
    i32 envperiod;
    u8 envlevel;  // the volume heard is 15 - envlevel
    i32 length;   // in output samples; 0 silences the channel
    u8 step;      // duty sequence position 0-15
    i32 dutysteps;
};

struct triangle_t {
    u8 regs[3];  // $4008, $400A, $400B
    bool enabled;
    i32 phase;  // 16.16 fixed point
    i32 period;  // 11-bit value + 1
    i32 output;
    u8 step;  // 0-31
    bool loop;
    bool counting;  // the linear counter is running
    i32 startdelay;
    i32 length;
    i32 linear;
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
};

struct dmc_t {
    u8 regs[4];  // regs[1] doubles as the 7-bit delta counter
    bool enabled;
    i32 phase;  // 16.16 fixed point
    i32 period;  // CPU cycles per bit
    i32 output;
    u32 address;
    u32 startaddress;
    i32 bitsleft;
    i32 startbits;
    u8 sample;
    bool loop;
    bool irqenable;
    bool irqflag;
};

using apu_process_t = void (*)(i16 *buffer, int count);

struct apu_t {
    square_t square[2];
    triangle_t triangle;
    noise_t noise;
    dmc_t dmc;
    u8 enablereg;    // last $4015 value
    i32 statusflag;  // $4015 bit 6, cleared by the read; nothing sets it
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
void apu_setfilter(int type);
void apu_setext(apu_t *context, const soundchip_t *chip);
void apu_enable();
void apu_disable();
// Produces the samples of the frame just run (emulation thread) and queues them for the device. Every
// channel advances whether or not it is heard, so length counters and the DMC IRQ follow emulated time.
void apu_endframe();
