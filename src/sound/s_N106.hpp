// Namco 163 sound: up to eight wavetable channels whose registers, phases and waves share 128 bytes of RAM.
#pragma once
#include "cart/chips/payload.hpp"
#include "sound/apu.hpp"
#include "types.hpp"

struct n106sound_t {
    u8 ram[128];    // channel k's registers at $40 + 8k: freq lo, phase lo, freq mid, phase mid,
                    // freq hi | length, phase hi, wave start, volume ($7F bits 4-6: channels - 1)
    u8 address;     // 0-127
    u8 autoinc;     // $80 or 0
    u8 current;     // the channel on the DAC
    i32 countdown;  // CPU cycles to the next channel update, 1-15
    i32 output[8];  // each channel's last computed level, held until its next update
    bool disabled;  // the board's sound-disable bit
};

extern n106sound_t N106sound;
extern const soundchip_t n106;

void N106sound_Load();
void N106sound_Unload();
void N106sound_Reset();
i32 N106sound_Get(int cycles);                // mean output over the span, in mix units
i32 N106sound_GetSteps(int cycles);           // the same, one channel update at a time (the tests' reference)
void N106sound_Write(u32 address, u8 value);  // $4800-$4FFF data, $F800-$FFFF address port
u8 N106sound_Read();                          // data port at the current address
void N106sound_Disable(bool off);             // $E000 bit 6 on the board: set, the chip is silent
int N106sound_Channels();                     // active channel count, 1-8
void N106sound_State(payload_t &p);
// The address port (bit 7 auto-increment) and the 128 bytes of RAM, as the board's state carries them.
void N106sound_Port(payload_t &p);
