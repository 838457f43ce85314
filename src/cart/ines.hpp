// Pieces shared by the iNES and iNES 2.0 loaders.
#pragma once
#include "cart/rom.hpp"

// Reads the PRG and CHR data that follow the header, builds the CHR tile caches or gives 8 KB of CHR RAM;
// 0 on success, 1 after logging the failure (the caller releases the record).
int ines_readdata(int file, rom_t *rom);
// Logs the dirty-header line with bytes 7-15; bytes that are not printable show as '.'.
void ines_logdirty(const u8 *header);
