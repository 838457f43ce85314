/*
 * Stores a saved state as a stream of blocks, each a four-byte tag, a little-endian 32-bit payload
 * size and the payload, behind an eight-byte file header. A writer calls blocks_saveheader and
 * then blocks_savestate, which does not write the header itself. A reader calls blocks_loadheader
 * once, then blocks_load until it returns null; the type then tells a finished state from a failed
 * one. Both directions take tags and sizes from the same two tables. Saving functions return 0 on
 * success and nonzero on failure.
 */
#include "state/blocks.hpp"

#include <cstdlib>
#include <cstring>

#include "platform/file.hpp"
#include "shell/log.hpp"

static const u8 stateident[4] = {'N', 'S', 'T', 0};

// Indexed by block type, in step with blocksizes. Tags are compared as four raw bytes, so the zero
// that pads a three-letter tag counts. Entry 0 only fills the slot for unknown blocks.
const char blockids[BLOCK_TYPES][4] = {
    {'?', '?', '?', 0},   {'N', 'E', 'S', 0},   {'C', 'P', 'U', 0},   {'P', 'P', 'U', 0},   {'A', 'P', 'U', 0},
    {'V', 'R', 'A', 'M'}, {'B', 'R', 'A', 'M'}, {'S', 'R', 'A', 'M'}, {'W', 'R', 'A', 'M'}, {'M', 'A', 'P', 'R'},
    {'D', 'I', 'S', 'K'}, {'E', 'N', 'D', 0},   {'C', 'R', 'C', 0},   {'E', 'X', 'P', 'S'}, {'A', 'P', 'U', 'T'}};
// Payload bytes alone, without the eight-byte head. Changing a size makes blocks_load reject
// states written with the old one.
const u32 blocksizes[BLOCK_TYPES] = {0,
                                     BLOCKSIZE_NES,
                                     BLOCKSIZE_CPU,
                                     BLOCKSIZE_PPU,
                                     BLOCKSIZE_APU,
                                     BLOCKSIZE_VRAM,
                                     BLOCKSIZE_VRAM,
                                     BLOCKSIZE_SRAM,
                                     BLOCKSIZE_SRAM,
                                     BLOCKSIZE_MAPR,
                                     BLOCKSIZE_DISK,
                                     0,
                                     BLOCKSIZE_CRC,
                                     BLOCKSIZE_EXPS,
                                     BLOCKSIZE_APUT};

static int write_all(int file, const void *data, u32 size) {
    return file_write(file, data, static_cast<int>(size)) == static_cast<int>(size) ? 0 : 1;
}

int blocks_saveheader(int file) {
    u8 header[8];
    std::memcpy(header, stateident, 4);
    put_le32(header + 4, 256);
    return write_all(file, header, 8);
}

// Returns 0 for a block left out as empty, just as for one written.
int blocks_save(int file, int type, const u8 *payload) {
    if (type < 1 || type >= BLOCK_TYPES) {
        log_message("saveblock: invalid blocktype passed: %d\n", type);
        return 1;
    }
    // Relies on the four memory types being numbered consecutively. A zero in the payload's first
    // 32 bits marks the memory as absent.
    if (type >= BLOCK_VRAM && type <= BLOCK_WRAM && (!payload || get_le32(payload) == 0)) return 0;
    if (type == BLOCK_DISK && (!payload || payload[0] == 0)) return 0;
    if (type == BLOCK_EXPS && (!payload || payload[1] == 0)) return 0;
    u8 head[8];
    std::memcpy(head, blockids[type], 4);
    put_le32(head + 4, blocksizes[type]);
    int bad = write_all(file, head, 8);
    // The head already promises blocksizes[type] bytes, so a type not skipped above needs a
    // payload of that length. The end block has size 0 and passes null.
    if (payload && blocksizes[type]) bad |= write_all(file, payload, blocksizes[type]);
    return bad;
}

int blocks_savestate(int file, const state_t *s) {
    // First, so a reader learns which image the state belongs to before anything else.
    int bad = blocks_save(file, BLOCK_CRC, s->crc);
    bad |= blocks_save(file, BLOCK_NES, s->nes);
    bad |= blocks_save(file, BLOCK_CPU, s->cpu);
    bad |= blocks_save(file, BLOCK_PPU, s->ppu);
    bad |= blocks_save(file, BLOCK_APU, s->apu);
    bad |= blocks_save(file, BLOCK_APUT, s->aput);
    bad |= blocks_save(file, BLOCK_MAPR, s->mapr);
    bad |= blocks_save(file, BLOCK_VRAM, s->vram);
    bad |= blocks_save(file, BLOCK_BRAM, s->bram);
    bad |= blocks_save(file, BLOCK_SRAM, s->sram);
    bad |= blocks_save(file, BLOCK_WRAM, s->wram);
    bad |= blocks_save(file, BLOCK_DISK, s->disk);
    bad |= blocks_save(file, BLOCK_EXPS, s->exps);
    // Must come last: blocks_load stops here, and without it reports the state as incomplete.
    bad |= blocks_save(file, BLOCK_END, nullptr);
    return bad;
}

int blocks_loadheader(int file, u8 *header) {
    // Every reader starts here: no state file may make us read or skip more than all blocks together hold.
    file_setlimit(file, STATE_MAXREAD);
    if (file_read(file, header, 8) != 8) {
        log_message("nes_load: error reading header data\n");
        return 1;
    }
    if (std::memcmp(header, stateident, 4) != 0) {
        log_message("nes_load: bad state ident\n");
        return 1;
    }
    // Compares just the low 16 bits of the stored field: 256 is written as the bytes 0, 1, 0, 0,
    // and the last two stay in the caller's buffer unchecked.
    u32 version = get_le16(header + 4);
    if (version != 256) {
        log_message("nes_load: state version is unsupported (version = %d)\n", static_cast<int>(version));
        return 1;
    }
    return 0;
}

// The caller owns the returned payload and releases it with blocks_free. On null, BLOCK_END in
// *type means a complete state and 0 a failure.
u8 *blocks_load(int file, int *type) {
    *type = 0;
    for (;;) {
        u8 head[8];
        int got = file_read(file, head, 8);
        if (got != 8) {
            log_message(got == 0 ? "nes_load: state ends without its end block\n"
                                 : "nes_load: state ends inside a block header\n");
            return nullptr;
        }
        // Stays 0 when no tag matches; the search starts at 1, so the placeholder tag is never
        // recognised.
        int t = 0;
        for (int i = 1; i < BLOCK_TYPES; i++)
            if (std::memcmp(head, blockids[i], 4) == 0) t = i;
        u32 size = get_le32(head + 4);
        if (t == 0) {
            // A block of a newer writer: skip it. The size only moves the read position forward, never memory;
            // sizes that a 32-bit long would turn negative end the load instead of looping back.
            if (size > 0x7FFFFFFFu || file_seek(file, static_cast<long>(size), 1) < 0) {
                // The tag comes from the file and may lack a terminating zero, hence the precision
                // of 4.
                log_message("nes_load: unknown block '%.4s' of %u bytes cannot be skipped\n",
                            reinterpret_cast<const char *>(head), size);
                return nullptr;
            }
            continue;
        }
        // Every writer gives a block its fixed size; another size means the file is not what it claims.
        if (size != blocksizes[t]) {
            log_message("nes_load: block '%.4s' claims %u bytes, it has %u\n", blockids[t], size, blocksizes[t]);
            return nullptr;
        }
        if (t == BLOCK_END) {
            *type = BLOCK_END;
            return nullptr;
        }
        u8 *payload = static_cast<u8 *>(std::malloc(blocksizes[t]));
        if (!payload) return nullptr;
        if (file_read(file, payload, static_cast<int>(blocksizes[t])) != static_cast<int>(blocksizes[t])) {
            log_message("nes_load: block '%.4s' is cut short\n", blockids[t]);
            std::free(payload);
            return nullptr;
        }
        *type = t;
        return payload;
    }
}

void blocks_free(u8 *payload) { std::free(payload); }
