// The state container: an 8-byte header, then tagged blocks of fixed payload sizes, ended by "END".
#pragma once
#include "types.hpp"

enum {
    BLOCK_NES = 1,
    BLOCK_CPU,
    BLOCK_PPU,
    BLOCK_APU,
    BLOCK_VRAM,
    BLOCK_BRAM,
    BLOCK_SRAM,
    BLOCK_WRAM,
    BLOCK_MAPR,
    BLOCK_DISK,
    BLOCK_END,
    BLOCK_CRC,   // the CRC32 of the image the state was saved from
    BLOCK_EXPS,  // the cartridge sound chips; readers before it skip the block
    BLOCK_APUT,  // the sound unit's frame counter position and DMC transfer; readers before it skip the block
};

constexpr u32 BLOCKSIZE_NES = 6177, BLOCKSIZE_CPU = 16, BLOCKSIZE_PPU = 284, BLOCKSIZE_APU = 22;
constexpr u32 BLOCKSIZE_VRAM = 4 + 16384, BLOCKSIZE_SRAM = 4 + 32768, BLOCKSIZE_MAPR = 257, BLOCKSIZE_CRC = 4;
constexpr u32 DISKSIDE_SIZE = 65500, DISK_MAXSIDES = 8;
constexpr u32 BLOCKSIZE_DISK = 1 + DISK_MAXSIDES * DISKSIDE_SIZE;
constexpr u32 BLOCKSIZE_EXPS = 12 + 6 * 384;
constexpr u32 BLOCKSIZE_APUT = 32;
constexpr int BLOCK_TYPES = BLOCK_APUT + 1;

// Far more than all block types together (about 620 KB), with room for blocks of a newer writer.
constexpr long STATE_MAXREAD = 4 * 1024 * 1024;

extern const char blockids[BLOCK_TYPES][4];
extern const u32 blocksizes[BLOCK_TYPES];

// One payload per block type, as the writer fills them.
struct state_t {
    u8 nes[BLOCKSIZE_NES];
    u8 cpu[BLOCKSIZE_CPU];
    u8 ppu[BLOCKSIZE_PPU];
    u8 apu[BLOCKSIZE_APU];
    u8 mapr[BLOCKSIZE_MAPR];
    u8 vram[BLOCKSIZE_VRAM];
    u8 bram[BLOCKSIZE_VRAM];
    u8 sram[BLOCKSIZE_SRAM];
    u8 wram[BLOCKSIZE_SRAM];
    u8 disk[BLOCKSIZE_DISK];
    u8 crc[BLOCKSIZE_CRC];
    u8 exps[BLOCKSIZE_EXPS];  // byte 1 is the attached chips' bits: none, no block
    u8 aput[BLOCKSIZE_APUT];
};

int blocks_saveheader(int file);  // 0 written, 1 short write
int blocks_save(int file, int type, const u8 *payload);
int blocks_savestate(int file, const state_t *state);
int blocks_loadheader(int file, u8 *header);  // 0 good, 1 bad (logged)
// The next block's payload; none at the end (type 11 for "END") or when the file is damaged (type 0, logged).
u8 *blocks_load(int file, int *type);
void blocks_free(u8 *payload);

// Little-endian byte helpers for payloads; never cast pointers (the handheld faults on misaligned loads).
inline void put_le16(u8 *p, u32 v) {
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}
inline void put_le32(u8 *p, u32 v) {
    put_le16(p, v);
    put_le16(p + 2, v >> 16);
}
inline u32 get_le16(const u8 *p) { return static_cast<u32>(p[0] | p[1] << 8); }
inline u32 get_le32(const u8 *p) { return get_le16(p) | get_le16(p + 2) << 16; }
