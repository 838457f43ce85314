// The disk system with our own high-level BIOS: the drive of nes_fds, the BIOS image "hle_fds.bin" at
// $E000-$FFFF, and two registers through which its routines hand the real work to native calls:
// $4028 takes the call number, a write to $4029 runs it.
#pragma once
#include "cart/mapper_ines.hpp"
#include "types.hpp"

extern const mapper_t mapper_hle_fds;
extern u8 hle_command;

u8 hle_read(u32 address);
void hle_write(u32 address, u8 value);
