// Machine states, disk-change files and battery saves.
#pragma once

enum { STATE_MACHINE = 0, STATE_DISK = 1, STATE_SRAM = 2, STATE_LAST = 3 };

// dst (1024 bytes) := state path + image file name with its extension replaced by the kind's suffix.
void makestatefilename(char *dst, int kind);
int nes_savestate(int file);
int nes_loadstate(int file);  // 1 on a bad header, else 0
int nes_savediskstate(int file);
int nes_savesramstate(int file);
int nes_loadsramstate(int file);  // applies only battery RAM; 1 when the file is not a state

void savestate();
void loadstate();
void savediskstate();
void loaddiskstate();
// Battery RAM kept in a file of its own, so a save made in the game survives quitting.
void savesramstate();
void loadsramstate();
