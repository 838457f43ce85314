// The loaded image: cartridge, disk or NSF, with its memories, masks and tile caches.
#pragma once
#include "types.hpp"

constexpr i32 NSF_MAPPER = 0x101D00D5;

constexpr u32 ROM_SPRITE0HACK = 0x100;
constexpr u32 ROM_NOCHR = 0x800;

struct rom_t {
    char filename[512];
    char name[512];
    u32 prgsize, chrsize, vramsize, svramsize, sramsize, wramsize;
    u32 prgmask, chrmask, vrammask, srammask, wrammask;
    u8 *prg, *chr, *vram, *svram, *sram, *wram;
    u8 *chrcache, *chrcache_hflip;
    u8 *vramcache, *vramcache_hflip;
    u32 board_prgmask, board_chrmask, board_vrammask, board_srammask;
    u8 *disk, *orig_disk;
    u8 disksides;
    i32 mapper;  // -1: chosen by board name; 20: disk; NSF_MAPPER: music
    i32 submapper;
    char board[512];
    i32 mirroring;   // 0 horizontal, 1 vertical, 2 single lower, 4 single upper, 8 four-screen
    u8 ines_flags6;  // header byte 6 as read; boards that wire its bits their own way (iNES 30, 218) look here
    i32 ntsc, pal;
    i32 vs_ppu, vs_mode;
    i32 sprite0hack;
    i32 indatabase;
    u8 nsfheader[128];
    u32 imagecrc;  // CRC32 of the image as loaded (PRG, CHR, then the disk), named in machine states
    i32 battery;   // the header says the cartridge keeps its RAM on a battery
};

struct romdb_entry_t {
    const char *title;
    u32 crc1, crc2;
    const char *board;
    u32 flags;
};

rom_t *rom_load(const char *path);      // none on failure, reported in the log
void rom_unload(rom_t *rom);            // frees every buffer; null is ignored
int rom_checkdb(rom_t *rom, int kind);  // kind 0 cartridge, 1 disk; 1 when found
u32 rom_createmask(u32 size);
void rom_setvramsize(rom_t *rom, int n);  // n x 8 KB of CHR RAM with its caches
void rom_setsramsize(rom_t *rom, int n);  // n x 4 KB of battery RAM
void rom_setwramsize(rom_t *rom, int n);  // n x 4 KB of work RAM
u32 rom_prgcrc32(rom_t *rom);
u32 rom_chrcrc32(rom_t *rom);
u32 rom_diskcrc32(rom_t *rom);
// CRC32 over PRG, CHR and the disk as loaded, one after the other: what identifies the image in a state.
u32 rom_imagecrc32(const rom_t *rom);

// Nothing a file claims may make us allocate more than this for one chunk or for one area.
constexpr u32 ROM_MAXSIZE = 16 * 1024 * 1024;
// Nor read or skip more than this of any image file: the largest image, plus room for headers and chunks a
// loader passes over. A gzip-compressed file counts by what it inflates to.
constexpr u32 ROM_MAXREAD = ROM_MAXSIZE + 1024 * 1024;

// Loaders: given the open file at offset 0 and the zero-filled record with its file name; each returns the
// record, or none after releasing it.
rom_t *rom_load_ines(int file, rom_t *rom);
rom_t *rom_load_ines20(int file, rom_t *rom);
rom_t *rom_load_unif(int file, rom_t *rom);
rom_t *rom_load_fds(int file, rom_t *rom);  // disk images, with or without the 16-byte header
rom_t *rom_load_nsf(int file, rom_t *rom);  // NSF music: header kept whole, the data in prg (at most 1 MB)

// Helpers shared by the loaders.
// Reads exactly size bytes into a new heap buffer (size 1 .. ROM_MAXSIZE); none on a short read. The buffer
// grows only as data arrives, so a header that lies about its sizes costs no more than the file holds.
u8 *rom_readblock(int file, u32 size);
// Builds both tile caches of the CHR ROM; 0 on success, 1 when out of memory.
int rom_buildchrcache(rom_t *rom);
// Gives an area exactly bytes bytes (0 frees it), keeping its content and zeroing what it gains; 0 on success.
int rom_resize(u8 **buffer, u32 *size, u32 *mask, u32 bytes);
