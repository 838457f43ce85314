// Light gun.
#pragma once
#include "machine/nes.hpp"

extern const input_device_t dev_zapper;
