// Machine states, disk-change files and battery saves.
#pragma once

enum { STATE_MACHINE = 0, STATE_DISK = 1, STATE_SRAM = 2, STATE_LAST = 3, STATE_FLASH = 4 };

// dst (1024 bytes) := state path + image file name with its extension replaced by the kind's suffix.
void makestatefilename(char *dst, int kind);
int nes_savestate(int file);
// Writes a file through a temporary name renamed over it, so a crash or a full disk never leaves half a file
// (and an old file stays whole); 0 on success, else 1 (logged).
int state_writefile(const char *name, int (*writer)(int file));
// Applies a state all or nothing: 0 when applied, 1 when refused (bad header, damaged, or another image's).
int nes_loadstate(int file);
// Why the last nes_loadstate refused its file; empty after a success.
const char *state_lasterror();
int nes_savediskstate(int file);
int nes_savesramstate(int file);
int nes_loadsramstate(int file);  // applies only battery RAM; 1 when the file is not a state

void savestate();
void loadstate();
void savediskstate();
void loaddiskstate();
// Battery RAM of images whose header says battery, kept in a file of its own so a save made in the game
// survives quitting, a crash or a flat battery. Files are written beside the old one and renamed over it.
// Self-flashing boards keep their saves in the PRG: the whole PRG goes to a flash save file beside it (see
// flash_savefile), written and read at the same moments, and only when the flash changed.
void savesramstate();  // writes it now
void loadsramstate();  // reads it (and the flash save), if there is a file, and remembers what it holds
// Writes battery RAM and flash when they changed since last read or written (menu opening, unloading).
void sramstate_flush();
// Counts one frame of play; flushes every SRAM_FLUSHFRAMES frames. Games write their battery RAM all the time,
// and flash wears: five seconds of play between writes.
constexpr int SRAM_FLUSHFRAMES = 5 * 60;
void sramstate_frame();
