// Power pad (12-button mat).
#pragma once
#include "machine/nes.hpp"

extern const input_device_t dev_powerpad;
