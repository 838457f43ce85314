// UNIF loader: tagged chunks, banks concatenated in index order, the board chosen later by name.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cart/rom.hpp"
#include "platform/file.hpp"
#include "shell/log.hpp"

namespace {

// Reads a UNIF image chunk by chunk from a sequential stream. The loader consumes a 32-byte
// header, then loops over 8-byte chunk heads (four id characters, a little-endian length) and
// passes each to a handler that stores, logs or skips the payload. PRG and CHR banks wait in two
// sets of sixteen slots, where a null pointer means absent, since they may arrive in any order.
// Only after the last chunk are they joined into the rom's areas. Every handled chunk must be
// consumed to its exact length, or the next head would be read from the wrong place.
struct banks_t {
    u8 *data[16];
    u32 length[16];
};

// Bank chunks end in their index, upper case only: "PRG0" .. "PRGF".
int bankindex(const char *id, const char *prefix) {
    if (std::memcmp(id, prefix, 3) != 0) return -1;
    char c = id[3];
    if (c >= '0' && c <= '9') return c - '0';
    // Index 'C' gives 12.
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Skips by reading, because the gzip layer cannot seek past data it has not inflated.
bool skip(int file, u32 length) {
    u8 scratch[4096];
    while (length > 0) {
        // A length of 5000 is read as 4096 and then 904 bytes.
        int n = length < sizeof(scratch) ? static_cast<int>(length) : static_cast<int>(sizeof(scratch));
        if (file_read(file, scratch, n) != n) return false;
        length -= static_cast<u32>(n);
    }
    return true;
}

// Works on half-filled or already emptied sets, because freeing null does nothing.
void release(banks_t &b) {
    for (u8 *&d : b.data) {
        std::free(d);
        d = nullptr;
    }
}

// Concatenates the present banks in index order into one area; 0 on success.
int assemble(banks_t &b, u8 **area, u32 *size, u32 *mask, const char *what) {
    u32 total = 0;
    for (u32 l : b.length) {
        // Subtracting from the limit keeps the test from wrapping, as total never exceeds
        // ROM_MAXSIZE.
        if (l > ROM_MAXSIZE - total) {
            log_message("unif: %s banks add up to more than %uk, refusing\n", what, ROM_MAXSIZE / 1024);
            return 1;
        }
        total += l;
    }
    // No banks counts as success and leaves the outputs untouched, so a file without chr still
    // loads.
    if (total == 0) return 0;
    *area = static_cast<u8 *>(std::malloc(total));
    if (!*area) return 1;
    *size = total;
    *mask = rom_createmask(total);
    u32 at = 0;
    for (int i = 0; i < 16; i++) {
        // Gaps close up: with only banks 0 and 2 of 16384 bytes each, bank 2 lands at offset
        // 16384.
        if (!b.data[i]) continue;
        std::memcpy(*area + at, b.data[i], b.length[i]);
        at += b.length[i];
        std::free(b.data[i]);
        // Cleared so that the later release does not free the bank again.
        b.data[i] = nullptr;
    }
    return 0;
}

// The bytes 00 40 00 00 give 16384. The top byte is cast first because shifting it as an int could
// reach the sign bit.
u32 le32(const u8 *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24); }

// Handles one chunk; 0 to go on, 1 when the load must fail (already logged).
int chunk(int file, rom_t *rom, const char *id, u32 length, banks_t &prg, banks_t &chr) {
    // Also covers chunks that are merely skipped.
    if (length > ROM_MAXSIZE) {
        log_message("unif: block '%s' claims %u bytes, refusing\n", id, length);
        return 1;
    }
    if (std::memcmp(id, "MAPR", 4) == 0) {
        if (length > 511) {
            log_error("board name is way too long, rom might be corrupted\n");
            return 1;
        }
        std::memset(rom->board, 0, sizeof(rom->board));
        // A result of 2 means the data ran out; the caller logs that one.
        if (file_read(file, rom->board, static_cast<int>(length)) != static_cast<int>(length)) return 2;
        rom->mapper = -1;
        return 0;
    }
    if (std::memcmp(id, "MIRR", 4) == 0) {
        u8 m = 0;
        if (length >= 1 && file_read(file, &m, 1) != 1) return 2;
        if (length >= 1) rom->mirroring = m;
        // The rest of a longer chunk is passed over, or it would be read as the next chunk.
        return length > 1 && !skip(file, length - 1) ? 2 : 0;
    }
    if (std::memcmp(id, "WRTR", 4) == 0) {
        // The extra zeroed byte ends the text for %s.
        char *text = static_cast<char *>(std::calloc(length + 1, 1));
        if (!text) return 1;
        bool ok = file_read(file, text, static_cast<int>(length)) == static_cast<int>(length);
        if (ok) log_message("unif file wrote by '%s'\n", text);
        std::free(text);
        return ok ? 0 : 2;
    }
    int n;
    banks_t *banks = (n = bankindex(id, "PRG")) >= 0 ? &prg : (n = bankindex(id, "CHR")) >= 0 ? &chr : nullptr;
    if (banks) {
        if (banks->data[n]) {
            log_message("unif file error: block used twice '%s', skipping\n", id);
            // The first copy wins, but the payload must still be consumed.
            return skip(file, length) ? 0 : 2;
        }
        // The slot stays free, so a later chunk with this id can fill it.
        if (length == 0) return 0;
        banks->data[n] = rom_readblock(file, length);
        if (!banks->data[n]) return 2;
        banks->length[n] = length;
        return 0;
    }
    bool prgcrc = (n = bankindex(id, "PCK")) >= 0;
    if (prgcrc || (n = bankindex(id, "CCK")) >= 0) {
        u8 v[4] = {0, 0, 0, 0};
        u32 take = length < 4 ? length : 4;
        // A checksum shorter than four bytes keeps zeros in its high bytes; a longer one has its
        // tail skipped.
        if (file_read(file, v, static_cast<int>(take)) != static_cast<int>(take) || !skip(file, length - take))
            return 2;
        log_message(prgcrc ? "prg bank %d crc32 = %08X\n" : "chr bank %d crc32 = %08X\n", n, le32(v));
        return 0;
    }
    log_message("block '%s' skipped (%d bytes)\n", id, static_cast<int>(length));
    if (std::memcmp(id, "BATR", 4) == 0) {
        rom->battery = 1;
        log_message("unif: battery-backed ram\n");
    }
    return skip(file, length) ? 0 : 2;
}

}  // namespace

rom_t *rom_load_unif(int file, rom_t *rom) {
    u8 header[32];
    banks_t prg{}, chr{};
    int result = 0;
    if (file_read(file, header, 32) != 32) {
        log_message("unif: error reading file header\n");
        result = 1;
    }
    while (result == 0) {
        u8 head[8];
        int got = file_read(file, head, 8);
        // Only an end exactly between chunks finishes normally.
        if (got == 0) break;
        char id[5] = {0, 0, 0, 0, 0};
        std::memcpy(id, head, 4);
        if (got != 8) {
            log_message("unif: file ends inside the header of a block\n");
            result = 1;
            break;
        }
        result = chunk(file, rom, id, le32(head + 4), prg, chr);
        if (result == 2)
            log_message("unif: block '%s' is longer than the rest of the file (%u bytes)\n", id, le32(head + 4));
    }
    // If prg fails, chr is not assembled and its banks are freed by the release below.
    if (result == 0 && (assemble(prg, &rom->prg, &rom->prgsize, &rom->prgmask, "prg") ||
                        assemble(chr, &rom->chr, &rom->chrsize, &rom->chrmask, "chr")))
        result = 1;
    if (result == 0 && rom->prgsize == 0) {
        log_message("unif: file holds no prg data\n");
        result = 1;
    }
    if (result == 0 && rom->chrsize && rom_buildchrcache(rom)) result = 1;
    release(prg);
    release(chr);
    if (result) {
        rom_unload(rom);
        return nullptr;
    }
    rom_checkdb(rom, 0);
    return rom;
}
