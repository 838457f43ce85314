// SST39SF040 flash in the PRG socket of self-flashing boards: byte program, 4 KB sector erase, chip erase and
// the software ID mode, each finishing at once. The image's PRG ROM is the flash, so a save changes it.
#pragma once
#include "types.hpp"

void flash_init();                       // back to reading data, no command under way
void flash_write(u32 offset, u8 value);  // a CPU write the board routes to flash offset `offset` of the PRG
bool flash_idmode();                     // reads return the ID bytes while this holds
u8 flash_idread(u32 offset);             // $BF maker at offset 0, $B7 device at offset 1
