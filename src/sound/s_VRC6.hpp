// Konami VRC6 sound: two pulses and a sawtooth.
#pragma once
#include "cart/chips/payload.hpp"
#include "sound/apu.hpp"
#include "types.hpp"

struct vrc6pulse_t {
    u8 regs[3];     // R0 volume/duty/constant, R1 period low, R2 period high and enable
    u8 step;        // 0-15
    i32 countdown;  // CPU cycles to the next step, at least 1
};

struct vrc6saw_t {
    u8 regs[3];  // R0 bits 0-5 rate
    u8 accumulator;
    u8 step;  // 0-13
    i32 countdown;
};

struct vrc6sound_t {
    vrc6pulse_t pulse[2];
    vrc6saw_t saw;
    u8 freqctl;  // $9003: bit 0 halt, bit 1 periods >> 4, bit 2 periods >> 8
};

extern vrc6sound_t VRC6sound;
extern const soundchip_t vrc6;

void VRC6sound_Load();
void VRC6sound_Unload();
void VRC6sound_Reset();
// The mean output over the next `cycles` CPU cycles, in mix units (a pulse at volume 15 swings 7680).
i32 VRC6sound_Get(int cycles);
i32 VRC6sound_GetSteps(int cycles);           // the same, step by step (the tests' reference)
void VRC6sound_Write(u32 address, u8 value);  // $9000-$9003, $A000-$A002, $B000-$B002
void VRC6sound_State(payload_t &p);
