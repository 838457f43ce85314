// The console's sound unit: pulse, triangle, noise, DMC and one expansion chip.
#pragma once
#include "types.hpp"

struct soundchip_t {
    void (*Load)();
    void (*Unload)();
    void (*Reset)();
    i32 (*Get)(int cycles);
};

struct apu_t {
    u8 enablereg;
    u8 mixmask;  // bit 0 pulse 1 ... bit 4 DMC, bit 5 expansion chip
    const soundchip_t *ext;
};

apu_t *apu_create(double basefreq, int samplerate, int refreshrate, int samplebits, void (*irqfunc)());
void apu_destroy(apu_t **context);
void apu_setcontext(apu_t *context);
void apu_getcontext(apu_t *context);
void apu_reset(int hard);
void apu_write(u32 address, u8 value);
u8 apu_read(u32 address);
void apu_setchan(int channel, int on);
void apu_setext(apu_t *context, const soundchip_t *chip);
void apu_enable();
void apu_disable();
void apu_endframe();  // produces the samples of the frame just run (emulation thread)
