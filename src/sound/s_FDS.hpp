// The disk system's sound: a 64-step wavetable channel with a frequency modulator and two envelopes.
#pragma once
#include "cart/chips/payload.hpp"
#include "sound/apu.hpp"
#include "types.hpp"

struct fdsenv_t {
    u8 mode;    // $4080/$4084 bits 6-7: bit 7 envelope off, bit 6 increase
    u8 speed;   // bits 0-5
    u8 gain;    // 0-63 (a direct write can set more than 32)
    i32 timer;  // CPU cycles to the next envelope step
};

struct fdssound_t {
    u8 regs[16];      // last values written to $4080-$408F
    u8 wave[64];      // 6-bit samples
    u8 modtable[32];  // 3-bit entries
    fdsenv_t vol, mod;
    u32 waveacc;     // 24 bits: position in bits 18-23
    u32 modacc;      // 18 bits: table position in bits 12-17
    i8 counter;      // the modulator's 7-bit signed counter
    u8 latchedgain;  // the volume gain in use, taken when the wave passes position 0
    i32 prescaler;   // CPU cycles to the next 16-cycle tick
    i32 filtered;    // the board's low-pass filter state
};

extern fdssound_t FDSsound;
extern const soundchip_t fdssound;

void FDSsound_Load();
void FDSsound_Unload();
void FDSsound_Reset();
i32 FDSsound_Get(int cycles);                // output over the span (after the board's filter), in mix units
i32 FDSsound_GetTicks(int cycles);           // the same, one 16-cycle tick at a time (the tests' reference)
void FDSsound_Write(u32 address, u8 value);  // $4040-$408F
// The disk system's $4023 bit 1: off, writes are ignored and the output falls silent, the unit held as it
// stands (on after Load, for players without the disk system's registers). The caller syncs first.
void FDSsound_Enable(bool on);
u8 FDSsound_Read(u32 address);  // $4040-$407F, $4090-$4097
// The wave pitch for the modulator's current counter and gain: the 12-bit frequency scaled by it.
u32 FDSsound_Pitch();
void FDSsound_State(payload_t &p);
