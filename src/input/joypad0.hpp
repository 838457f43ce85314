// Nothing attached, and the joypad of player 1 on port 0.
#pragma once
#include "machine/nes.hpp"

extern const input_device_t dev_none;
extern const input_device_t dev_joypad0;
