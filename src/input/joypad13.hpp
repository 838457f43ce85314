// Four-player adapter, port 1 half (players 2 and 4).
#pragma once
#include "machine/nes.hpp"

extern const input_device_t dev_joypad13;
