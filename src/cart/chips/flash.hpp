// SST39SF040 flash in the PRG socket of self-flashing boards: byte program, 4 KB sector erase, chip erase and
// the software ID mode, each finishing at once. The image's PRG ROM is the flash, so a save changes it.
#pragma once
#include "types.hpp"

struct rom_t;

void flash_init();                       // back to reading data, no command under way
void flash_write(u32 offset, u8 value);  // a CPU write the board routes to flash offset `offset` of the PRG
bool flash_idmode();                     // reads return the ID bytes while this holds
u8 flash_idread(u32 offset);             // $BF maker at offset 0, $B7 device at offset 1

// Whether the image's board can rewrite its PRG (UNROM 512 on its flash variants, GTROM): its saves live in
// the PRG itself and go to a flash save file of their own.
bool flash_onboard(const rom_t *rom);
// Counts every program or erase that changed the PRG since the program started; a save is due when it moved.
u32 flash_changes();
// The flash save file: "VBFLASH1", the PRG size and the image's CRC32 (both 32-bit little-endian), then the
// whole PRG. Written through one handle; 0 on success.
int flash_savefile(int file, const rom_t *rom);
// Reads a flash save file into the PRG, all or nothing: 0 applied, 1 not a flash save of this PRG size or
// damaged, 2 the save of another image, whose CRC32 goes to `owner`.
int flash_loadfile(int file, rom_t *rom, u32 *owner);
constexpr int FLASH_HEADER = 16;
