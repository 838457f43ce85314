// Discrete latch: the last byte written to $8000-$FFFF and its address, for the boards built of plain logic.
#pragma once
#include "types.hpp"

extern u8 latch_reg;
extern u16 latch_addr;

// Installs the latch on $8000-$FFFF, clears it and applies the board's sync once.
void latch_init(void (*sync)());
// The same with the latch on the 4 KB pages first .. last (a range such as $6000-$FFFF).
void latch_init_pages(int first, int last, void (*sync)());
void latch_write(u32 addr, u8 value);
struct payload_t;
// The three latch bytes alone, for boards that save more registers after them.
void latch_payload(payload_t &p);
// Payload: latch_reg, latch_addr (16 bits little-endian) - 3 bytes; then re-applies the mapping.
void latch_state(int mode, u8 *data);
