// Arkanoid paddle on the expansion port (stub).
#pragma once
#include "machine/nes.hpp"

extern const input_device_t exp_arkanoid;
