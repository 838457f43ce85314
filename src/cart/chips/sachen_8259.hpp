// Sachen 8259 (A-D): a command and eight registers at $4100/$4101, one 32 KB PRG bank, four CHR banks whose
// size and bit arrangement the variant decides, and mirroring.
#pragma once
#include "types.hpp"

void sachen_8259_init(int variant);          // 0-3 for 8259A-D; handler on $4020-$7FFF, registers 0, the mapping
void sachen_8259_state(int mode, u8 *data);  // reg[0..7], cmd - 9 bytes; then the mapping
