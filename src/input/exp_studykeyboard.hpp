// Keyboard on the expansion port.
#pragma once
#include "machine/nes.hpp"

extern const input_device_t exp_studykeyboard;
