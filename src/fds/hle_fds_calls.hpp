// The native calls of the high-level BIOS. Each reads its inputs from the CPU registers, the game's inline
// parameters (behind the return address on top of the stack) and CPU memory, works on the disk data of the
// side in the drive and on the PPU, and leaves its results in registers and memory.
#pragma once
#include "types.hpp"

constexpr int HLE_CALLS = 32;

// Runs call `index` (0-31); an index without a call does nothing.
void hle_call(int index);
// The intro's progress (0 first call, 1 second, 2 done); it lasts for the program's whole run.
extern int hle_introstate;
