// MMC2 and MMC4: CHR banks that switch themselves when the PPU fetches tile $FD or $FE.
// Both chips share the register file; MMC4 has 16 KB PRG banking and battery RAM.
#pragma once
#include "types.hpp"

void mmc2_init();
void mmc2_write(u32 addr, u8 value);
void mmc2_tile(u8 tile, int table);
// PRGBank, Mirroring, LatchA[0..1], LatchB[0..1], LatchAState, LatchBState - 8 bytes; then the mapping.
void mmc2_state(int mode, u8 *data);
void mmc2_sync();
void mmc2_reset(int hard);

void mmc4_init();
void mmc4_write(u32 addr, u8 value);
void mmc4_tile(u8 tile, int table);
void mmc4_state(int mode, u8 *data);
void mmc4_sync();
void mmc4_reset(int hard);
