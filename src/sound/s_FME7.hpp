// Sunsoft FME-7 / 5B sound: three square channels with noise and an envelope generator.
#pragma once
#include "cart/chips/payload.hpp"
#include "sound/apu.hpp"
#include "types.hpp"

struct fme7sound_t {
    u8 regs[16];
    u8 select;      // register select written at $C000 (bits 4-7 set: data writes ignored)
    i32 prescaler;  // CPU cycles to the next 16-cycle tick, 1-16
    u16 tonecount[3];
    u8 tone;  // bit n: channel n's square output
    u8 noisecount;
    u32 lfsr;  // 17 bits
    u16 envcount;
    u8 envstep;   // 0-31 within the ramp
    u8 envlevel;  // 0-31
    bool envup;
    bool envhold;
};

extern fme7sound_t FME7sound;
extern const soundchip_t fme7;
// The DAC's 32 levels (5-bit; a 4-bit volume v plays as level 2v + 1), 1.5 dB apart, 0 and 1 silent.
extern const i32 fme7_dac[32];

void FME7sound_Load();
void FME7sound_Unload();
void FME7sound_Reset();
i32 FME7sound_Get(int cycles);                // mean output over the span, in mix units
i32 FME7sound_GetTicks(int cycles);           // the same, one 16-cycle tick at a time (the tests' reference)
void FME7sound_Write(u32 address, u8 value);  // $C000-$DFFF select, $E000-$FFFF data
void FME7sound_State(payload_t &p);
