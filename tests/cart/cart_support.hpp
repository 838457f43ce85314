// Helpers for the cartridge tests: tiny images built in memory, loading them, and reading the page map back.
#pragma once
#include <cstdio>
#include <string>

#include "types.hpp"

struct rom_t;

// An iNES image: header, then prg16 x 16 KB of PRG and chr8 x 8 KB of CHR. Every byte of PRG and CHR holds
// a value derived from its offset and the seed, so different images have different checksums.
std::string ines_image(int prg16, int chr8, int mapper, u8 flags6 = 0, u8 seed = 0);
// Writes data into the test's data directory under name and returns the full path.
std::string put_file(const std::string &name, const std::string &data);
// Loads path, attaches it to the machine and resets it; none when any step fails.
rom_t *attach(const std::string &path);
// Unloads what attach loaded.
void detach(rom_t *rom);
// Bank (in banksize units) that CPU page `page` reads from PRG ROM; -1 when it points elsewhere.
int cpu_prgbank(int page, u32 banksize);
// Bank that PPU page `page` reads from CHR ROM (or CHR RAM with vram set); -1 when it points elsewhere.
int ppu_chrbank(int page, u32 banksize, bool vram = false);
// Mirroring code the nametable pages currently form; -1 when they form none (or the PPU does not set them).
int ppu_mirroring_now();
// True once the PPU's mirroring operation really maps nametables (it is a placeholder in some branches).
bool ppu_mirroring_live();
// Forces the CRC32 of data[begin, end) to target by rewriting its last four bytes.
void crc_force(std::string &data, size_t begin, size_t end, u32 target);

// Collects everything logged while it lives.
struct log_capture {
    FILE *file;
    log_capture();
    ~log_capture();
    std::string text();
};
