// The mapper-42 board (a pirate conversion): an 8 KB bank at $6000, fixed 32 KB at $8000, and a CPU-cycle
// IRQ counter.
#pragma once
#include "types.hpp"

void biomiraclea_init(int hard);  // reset hook: 8 KB CHR RAM, handlers on $E000-$FFFF, the mapping
void biomiraclea_line(int line, int cycles);
// prg, mirror, irqenabled, then the counter (4 bytes) - 7 bytes; then the mapping
void biomiraclea_state(int mode, u8 *data);
