// BIOS images from the data directory.
#pragma once
#include "types.hpp"

int load_bios(char *name, u8 *buffer, int size);  // 0 loaded, 1 not found, 2 too short
// Copies an image the program ships beside itself (the NSF player) into the data directory when neither
// it nor its ".gz" form is there; 0 when present or copied.
int install_bios(const char *name);
