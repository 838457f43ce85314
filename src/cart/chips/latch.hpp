// Discrete latch: the last byte written to $8000-$FFFF and its address, for the boards built of plain logic.
#pragma once
#include "types.hpp"

extern u8 latch_reg;
extern u16 latch_addr;

// Installs the latch on $8000-$FFFF, clears it and applies the board's sync once.
void latch_init(void (*sync)());
void latch_write(u32 addr, u8 value);
// Payload: latch_reg, latch_addr (16 bits little-endian) - 3 bytes; then re-applies the mapping.
void latch_state(int mode, u8 *data);
