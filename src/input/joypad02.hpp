// Four-player adapter, port 0 half (players 1 and 3).
#pragma once
#include "machine/nes.hpp"

extern const input_device_t dev_joypad02;
