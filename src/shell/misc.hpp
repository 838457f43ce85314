// BIOS images from the data directory.
#pragma once
#include "types.hpp"

int load_bios(char *name, u8 *buffer, int size);  // 0 loaded, 1 not found, 2 too short
