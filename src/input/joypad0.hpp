// Nothing attached, the joypad of player 1 on port 0, and the serial latch every joypad-like device shares.
#pragma once
#include "machine/nes.hpp"

extern const input_device_t dev_none;
extern const input_device_t dev_joypad0;

// Buttons of joypad `player` (0-3) held in the key snapshot: bit 0 A, B, Select, Start, Up, Down, Left,
// bit 7 Right.
u32 joypad_buttons(int player);
// One serial read of latched data: bit `counter` (modulo 32) in bit 0, with the open-bus $40.
u8 joypad_shift(u32 data, u8 &counter);
