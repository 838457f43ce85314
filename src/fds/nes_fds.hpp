// The disk system's RAM adapter and drive: 32 KB of RAM, 8 KB of CHR RAM, the BIOS at $E000, the timer and
// byte-transfer interrupts, the drive's data registers and side flipping (the board for the real BIOS).
#pragma once
#include "cart/mapper_ines.hpp"
#include "types.hpp"

extern const mapper_t mapper_fds;

constexpr u8 FDS_NODISK = 255;
constexpr int FDS_FLIPFRAMES = 120;  // the drive stays empty this long while a side is turned
constexpr int FDS_STATEBYTES = 14;

// The side in the drive (0 disk 1 side A, 1 side B, 2 disk 2 side A...), FDS_NODISK when empty.
extern u8 disknum;

// The disk data of the side in the drive, 65500 bytes; none when the drive is empty or the side is missing.
u8 *fds_side();
// Puts a side into the drive at once (reset, boot request), cancelling a flip in progress.
void fds_setdisk(u8 side);

// The board operations; hle_fds shares them with its BIOS on top.
void fds_reset(int hard);
void fds_line(int line, int cycles);
void fds_state(int mode, u8 *data);
// Whether a saved drive block fits the attached image: side present (or none), head within the side.
// Returns the reason it does not, none when it fits.
const char *fds_checkstate(const u8 *data);
u8 fds_read(u32 address);
void fds_write(u32 address, u8 value);
