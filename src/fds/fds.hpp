// Disk images: the loader for .fds files with and without their 16-byte header, and the BIOS choice.
#pragma once
#include "types.hpp"

constexpr u32 FDS_SIDESIZE = 65500;

// Whether a file starting with these bytes is a disk side without the file header (the disk information
// block: $01 then "*NINTENDO-HVC*"); `size` bytes are given.
bool fds_headerless(const u8 *start, u32 size);
// Whether an 8 KB image is our high-level disk BIOS (its signature at $E000, its vectors inside it).
bool fds_hlevalid(const u8 *image);
