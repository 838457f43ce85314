// The built-in checksum databases; each table ends with a row whose title is null.
#pragma once
#include "cart/rom.hpp"

extern const romdb_entry_t rom_crcs[];  // cartridges: PRG and CHR CRC32, board name
extern const romdb_entry_t fds_crcs[];  // disks: CRC32 of all sides
