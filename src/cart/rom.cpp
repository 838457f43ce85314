// The image record: opening and identifying an image, the cartridge RAM areas, checksums and release.
#include "cart/rom.hpp"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fds/fds.hpp"
#include "platform/file.hpp"
#include "ppu/cache.hpp"
#include "shell/log.hpp"

// Opens an image file, recognises its format from the first 16 bytes and passes the record to the
// matching loader, which fills it with the help of the memory and checksum functions here. The
// record starts zeroed and owns its buffers, so rom_unload can release it at any stage of a load.
// Loaders release it themselves when they fail, while rom_load alone closes the file. Sizes, masks
// and buffers of the cartridge RAM belong together and are changed through the resize functions.
static const char nstident[] = {'N', 'S', 'T', 0, 0};
static const char inesident[] = {'N', 'E', 'S', 0x1A};
static const char fdsident[] = {'F', 'D', 'S', 0x1A};
static const char unifident[] = {'U', 'N', 'I', 'F'};
static const char nsfident[] = {'N', 'E', 'S', 'M', 0x1A};

// The identifiers are brace lists without a closing zero, so sizeof at the call gives the exact
// length to compare, up to 5 of the 16 header bytes.
static bool magic(const u8 *header, const char *ident, size_t length) {
    return std::memcmp(header, ident, length) == 0;
}

// A backslash counts only when the path has no forward slash at all.
static const char *basename_of(const char *path) {
    const char *slash = std::strrchr(path, '/');
    if (!slash) slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

static rom_t *identify(int file, rom_t *rom, const u8 *header) {
    if (magic(header, nstident, sizeof(nstident))) {
        log_message("loading states as roms not implemented...yet\n");
    } else if (magic(header, inesident, sizeof(inesident))) {
        // Bits 2 and 3 of byte 7 must read exactly 0x08 for iNES 2.0: 0x48 goes to that loader,
        // while 0x40 and 0x4C go to the plain one.
        return (header[7] & 0x0C) == 0x08 ? rom_load_ines20(file, rom) : rom_load_ines(file, rom);
    } else if (magic(header, fdsident, sizeof(fdsident)) || fds_headerless(header, 16)) {
        return rom_load_fds(file, rom);
    } else if (magic(header, unifident, sizeof(unifident))) {
        return rom_load_unif(file, rom);
    } else if (magic(header, nsfident, sizeof(nsfident))) {
        return rom_load_nsf(file, rom);
    } else {
        log_message("bad image\n");
    }
    // Only saved states and unknown files get here; the loader branches return directly, because a
    // failed loader has already released the record.
    rom_unload(rom);
    return nullptr;
}

rom_t *rom_load(const char *path) {
    // Zeroed memory makes every buffer pointer null, which rom_unload relies on when a load stops
    // early.
    rom_t *rom = static_cast<rom_t *>(std::calloc(1, sizeof(rom_t)));
    if (!rom) return nullptr;
    std::snprintf(rom->filename, sizeof(rom->filename), "%s", basename_of(path));
    int file = file_open(path, "rb");
    if (file < 0) {
        log_message("rom_load:  cannot open rom image\n");
        rom_unload(rom);
        return nullptr;
    }
    log_message("loading '%s'...\n", rom->filename);
    u8 header[16];
    if (file_read(file, header, 16) != 16) {
        log_message("rom_load:  error reading file header\n");
        rom_unload(rom);
        file_close(file);
        return nullptr;
    }
    // The loaders read the header again themselves, so they must start at offset 0.
    file_seek(file, 0, 0);
    file_setlimit(file, ROM_MAXREAD);
    rom = identify(file, rom, header);
    // A loader that met the cap may have taken the cut for the end of the file; nothing read then counts.
    if (file_limited(file)) {
        log_message("rom_load:  image makes the loader read past %uk, refusing\n", ROM_MAXREAD / 1024);
        // The loader may have failed and returned null already, which rom_unload ignores.
        rom_unload(rom);
        rom = nullptr;
    }
    if (rom) {
        rom->imagecrc = rom_imagecrc32(rom);
        log_message("nes image '%s' loaded ok\n", rom->filename);
    }
    file_close(file);
    return rom;
}

void rom_unload(rom_t *rom) {
    if (!rom) return;
    // Every buffer the record owns must be listed here; a pointer added to rom_t but not to this
    // list would leak.
    u8 *buffers[] = {rom->prg,  rom->chr,      rom->vram,           rom->svram,     rom->sram,
                     rom->wram, rom->chrcache, rom->chrcache_hflip, rom->vramcache, rom->vramcache_hflip,
                     rom->disk, rom->orig_disk};
    for (u8 *b : buffers) std::free(b);
    std::memset(rom, 0, sizeof(*rom));
    std::free(rom);
}

// Gives the smallest power of two that holds size, less one: 32 KB gives 0x7FFF, and so does 24
// KB, whose mask thus reaches past the end of the data. Size 0 gives mask 0.
u32 rom_createmask(u32 size) {
    for (int k = 0; k < 32; k++) {
        u32 p = 1u << k;
        if (size == p) return size - 1;
        if (size < p) return p - 1;
    }
    // Reached only by sizes above 2 GB.
    return 0xFFFFFF;
}

u8 *rom_readblock(int file, u32 size) {
    constexpr u32 step = 256 * 1024;
    if (size == 0 || size > ROM_MAXSIZE) return nullptr;
    u8 *buffer = nullptr;
    u32 have = 0;
    while (have < size) {
        // A 600 KB block arrives as 256, 256 and 88 KB.
        u32 n = size - have < step ? size - have : step;
        u8 *grown = static_cast<u8 *>(std::realloc(buffer, have + n));
        if (!grown || file_read(file, grown + have, static_cast<int>(n)) != static_cast<int>(n)) {
            // When realloc fails the old block is still ours to free; when it succeeds but the
            // read falls short, only the new pointer is valid.
            std::free(grown ? grown : buffer);
            return nullptr;
        }
        buffer = grown;
        have += n;
    }
    return buffer;
}

int rom_buildchrcache(rom_t *rom) {
    // Cleared, so a UNIF CHR size that is not a whole number of tiles leaves no stray bytes in the tail.
    rom->chrcache = static_cast<u8 *>(std::calloc(rom->chrsize, 1));
    rom->chrcache_hflip = static_cast<u8 *>(std::calloc(rom->chrsize, 1));
    // If just one allocation worked it stays in the record, and rom_unload frees it.
    if (!rom->chrcache || !rom->chrcache_hflip) return 1;
    // A tile takes 16 bytes, so 8 KB of CHR makes 512 tiles; a partial tile at the end is not
    // converted.
    convert_tiles(rom->chr, rom->chrcache, static_cast<int>(rom->chrsize / 16), 0);
    convert_tiles(rom->chr, rom->chrcache_hflip, static_cast<int>(rom->chrsize / 16), 1);
    return 0;
}

static int resize(u8 **buffer, u32 oldsize, u32 bytes) {
    // Handled apart because realloc with size 0 may return null, which would look like running out
    // of memory.
    if (bytes == 0) {
        std::free(*buffer);
        *buffer = nullptr;
        return 0;
    }
    u8 *grown = static_cast<u8 *>(std::realloc(*buffer, bytes));
    if (!grown) return 1;
    // Without a buffer there is no content to keep, whatever the recorded size says. The iNES 2.0
    // loader depends on this: its caches share the size field of the CHR RAM, which is already
    // updated when they are allocated, and they still get cleared in full.
    if (!*buffer) oldsize = 0;
    // Fresh RAM starts cleared so that a run does not depend on whatever the heap held.
    if (bytes > oldsize) std::memset(grown + oldsize, 0, bytes - oldsize);
    *buffer = grown;
    return 0;
}

int rom_resize(u8 **buffer, u32 *size, u32 *mask, u32 bytes) {
    // On failure the old buffer, size and mask all stay as they were and still agree.
    if (resize(buffer, *size, bytes)) return 1;
    *size = bytes;
    *mask = rom_createmask(bytes);
    return 0;
}

void rom_setvramsize(rom_t *rom, int n) {
    u32 bytes = static_cast<u32>(n) * 8192;
    // The size alone is not enough, as the RAM may exist without its two tile caches.
    if (bytes == rom->vramsize && rom->vram && rom->vramcache && rom->vramcache_hflip) return;
    u32 old = rom->vram ? rom->vramsize : 0;
    if (resize(&rom->vram, old, bytes) || resize(&rom->vramcache, rom->vramcache ? old : 0, bytes) ||
        resize(&rom->vramcache_hflip, rom->vramcache_hflip ? old : 0, bytes)) {
        log_error("out of memory for %dk of vram\n", bytes / 1024);
        return;
    }
    rom->vramsize = bytes;
    rom->vrammask = rom_createmask(bytes);
    log_message("vram size set to %dk\n", static_cast<int>(bytes / 1024));
}

// Gives no status back: on failure the area keeps its former size and only the log tells, so a
// caller that must have the memory has to check the record.
static void setram(u8 **buffer, u32 *size, u32 *mask, int n, const char *what) {
    u32 bytes = static_cast<u32>(n) * 4096;
    if (bytes == *size && *buffer) return;
    if (rom_resize(buffer, size, mask, bytes)) {
        log_error("out of memory for %dk of %s\n", bytes / 1024, what);
        return;
    }
    log_message("%s size set to %dk\n", what, static_cast<int>(bytes / 1024));
}

void rom_setsramsize(rom_t *rom, int n) { setram(&rom->sram, &rom->sramsize, &rom->srammask, n, "sram"); }

void rom_setwramsize(rom_t *rom, int n) { setram(&rom->wram, &rom->wramsize, &rom->wrammask, n, "wram"); }

// Missing data gives 0, the same value the database rows without CHR hold in their second
// checksum.
static u32 crc_of(const u8 *data, u32 size) {
    if (!data || size == 0) return 0;
    return static_cast<u32>(crc32(0, data, size));
}

u32 rom_prgcrc32(rom_t *rom) { return crc_of(rom->prg, rom->prgsize); }

u32 rom_chrcrc32(rom_t *rom) { return crc_of(rom->chr, rom->chrsize); }

// Each disk side counts as 65500 bytes, so two sides are summed over 131000.
u32 rom_diskcrc32(rom_t *rom) { return crc_of(rom->disk, rom->disksides * 65500u); }

// Each call continues from the previous result, so the value equals one CRC over the parts joined
// together, and an absent part changes nothing. The disk part comes from orig_disk, not from the
// disk buffer rom_diskcrc32 reads.
u32 rom_imagecrc32(const rom_t *rom) {
    uLong crc = crc32(0, nullptr, 0);
    if (rom->prg && rom->prgsize) crc = crc32(crc, rom->prg, rom->prgsize);
    if (rom->chr && rom->chrsize) crc = crc32(crc, rom->chr, rom->chrsize);
    if (rom->orig_disk && rom->disksides) crc = crc32(crc, rom->orig_disk, rom->disksides * 65500u);
    return static_cast<u32>(crc);
}
