// Konami VRC7 sound: the glue between the board's two ports and the FM core.
#pragma once
#include "cart/chips/payload.hpp"
#include "sound/apu.hpp"
#include "sound/opll.hpp"
#include "types.hpp"

extern const soundchip_t vrc7;

void VRC7sound_Load();                        // creates the FM core for the sound unit's output rate
void VRC7sound_Unload();                      // deletes it
void VRC7sound_Reset();                       // silences every channel and clears the registers
i32 VRC7sound_Get(int cycles);                // mean output over the span, in mix units
i32 VRC7sound_GetSamples(int cycles);         // the same, the core one sample at a time (the tests' reference)
void VRC7sound_Write(u32 address, u8 value);  // $9010 register latch, $9030 data
// $E000 bit 6 on the board: set, the FM part is held in reset (silent, registers cleared, its ports
// ignored) until it is cleared again.
void VRC7sound_Hold(bool on);
opll_t *VRC7sound_Core();  // the core, or null when none exists
void VRC7sound_State(payload_t &p);
