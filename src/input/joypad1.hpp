// Joypad of player 2 on port 1.
#pragma once
#include "machine/nes.hpp"

extern const input_device_t dev_joypad1;
