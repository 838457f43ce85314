// BMC 70-in-1: mode and banks written through the address lines of $8000-$FFFF. Revision 1 takes a high
// PRG bank instead of a CHR bank.
#pragma once
#include "types.hpp"

void bmc_70in1_reset(int revision);  // handler on $8000-$FFFF, registers 0, then the mapping
// marker 1, mirror, bankhi, banklo, chrbank, then mode - 6 bytes; then the mapping
void bmc_70in1_state(int mode, u8 *data);
