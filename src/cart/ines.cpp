// iNES loader, with the developer's log of images missing from the database ("new_crcs.c").
#include "cart/ines.hpp"

#include <cstdio>
#include <cstring>

#include "platform/file.hpp"
#include "shell/log.hpp"
#include "shell/vimbra.hpp"

// Loads an iNES image into the record: the header gives sizes, mapper, mirroring and battery RAM,
// then the data is read, and last the checksum database may override the board. The order matters,
// because the checksums need the data and the board guess needs the sizes and the battery RAM. An
// image the database misses still loads with its header's mapper, and a row for it is appended to
// a log file in the current directory. A failed data read returns 1 and leaves partly filled
// buffers in the record, which the calling loader then releases.
int ines_readdata(int file, rom_t *rom) {
    if (rom->prgsize == 0) {
        log_message("rom_load: image has no prg data\n");
        return 1;
    }
    // Each size is tested alone and then the sum, so 12 MB of PRG with 8 MB of CHR is refused
    // although each part would pass. The byte-sized counts of a plain iNES header stay below 7 MB
    // together, so only 12-bit sizes can get here.
    if (rom->prgsize > ROM_MAXSIZE || rom->chrsize > ROM_MAXSIZE || rom->prgsize + rom->chrsize > ROM_MAXSIZE) {
        log_message("rom_load: image claims %uk prg and %uk chr, too large\n", rom->prgsize / 1024,
                    rom->chrsize / 1024);
        return 1;
    }
    rom->prg = rom_readblock(file, rom->prgsize);
    if (!rom->prg) {
        log_message("rom_load: error reading prg data\n");
        return 1;
    }
    if (rom->chrsize == 0) {
        rom_setvramsize(rom, 1);
        return rom->vram ? 0 : 1;
    }
    rom->chr = rom_readblock(file, rom->chrsize);
    if (!rom->chr) {
        log_message("rom_load: error reading chr data\n");
        return 1;
    }
    if (rom_buildchrcache(rom)) {
        log_error("out of memory for the chr tile cache\n");
        return 1;
    }
    return 0;
}

// Reads header bytes 7 to 15, so the caller must pass all 16 bytes. A 0x44 shows as D, a 0x00 as a
// dot.
void ines_logdirty(const u8 *header) {
    // A zero byte would end the log line early, so unprintable bytes are shown as dots.
    char c[9];
    for (int i = 0; i < 9; i++) {
        u8 b = header[7 + i];
        c[i] = (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '.';
    }
    log_message("load_ines_header:  dirty header! (%c%c%c%c%c%c%c%c%c)\n", c[0], c[1], c[2], c[3], c[4], c[5], c[6],
                c[7], c[8]);
}

// PRG size decides first: 32 KB and 64 KB give a board whatever the CHR and RAM are. For 128 to
// 512 KB the CHR size and battery RAM choose, so 256 KB PRG with 128 KB CHR is NES-TSROM with
// battery RAM and NES-TLROM without.
static const char *guess_mapper4(const rom_t *rom) {
    const u32 k = 1024;
    if (rom->prgsize == 32 * k) return "NES-TEROM";
    if (rom->prgsize == 64 * k) return "NES-TBROM";
    if (rom->prgsize < 128 * k || rom->prgsize > 512 * k) {
        log_error("mapper 4: bad prg size (%dk)\n", rom->prgsize / k);
        return "NES-TSROM";
    }
    // Has to come before the 64 KB test, which a CHR size of 0 would also pass.
    if (rom->chrsize == 0) return rom->sramsize == 0 ? "NES-TGROM" : "NES-TNROM";
    if (rom->chrsize <= 64 * k) return "NES-TFROM";
    if (rom->chrsize <= 256 * k) return rom->sramsize == 0 ? "NES-TLROM" : "NES-TSROM";
    log_error("mapper 4: bad chr size (%dk)\n", rom->chrsize / k);
    return "NES-TSROM";
}

// The guess goes only into the logged row and does not change the board the image runs on. A "?"
// is the database's own mark for keeping the header's mapper.
static const char *guess_board(const rom_t *rom) {
    const u32 k = 1024;
    switch (rom->mapper) {
        case 0:
            // Without CHR ROM the board has 8 KB of CHR RAM, as homebrew NROM images commonly do.
            return rom->prgsize == 16 * k ? "NES-NROM-128" : "NES-NROM-256";
        case 2:
            return rom->prgsize == 128 * k ? "NES-UNROM" : "NES-UOROM";
        case 3:
            return "NES-CNROM";
        case 4:
            return guess_mapper4(rom);
        case 7:
            if (rom->chrsize != 0) {
                log_error("mapper 7: rom must not have chr rom\n");
                return "?";
            }
            if (rom->prgsize == 256 * k) return "NES-AOROM";
            if (rom->prgsize == 128 * k) return "NES-ANROM";
            if (rom->prgsize == 64 * k) return "NES-AN1ROM";
            log_warning("mapper 7: bad prg size, defaulting to AOROM\n");
            return "NES-AOROM";
        case 9:
            return "NES-PNROM";
        case 10:
            return rom->prgsize == 128 * k ? "NES-FJROM" : "NES-FKROM";
        case 11:
            return "COLORDREAMS-74*377";
        default:
            return "?";
    }
}

// Whether the file already holds a row with these checksums.
static bool listed(const char *path, u32 prgcrc, u32 chrcrc) {
    int file = file_open(path, "urb");
    // No log file yet counts as not listed, so the first unknown image starts one.
    if (file < 0) return false;
    char key[32], line[1024];
    // Must match the checksum columns write_candidate prints, down to the commas and the eight
    // uppercase digits; if one format changes alone, every load appends the same row again.
    std::snprintf(key, sizeof(key), ",0x%08X,0x%08X,", prgcrc, chrcrc);
    bool found = false;
    while (!found && !file_eof(file)) {
        file_gets(file, line, sizeof(line));
        found = std::strstr(line, key) != nullptr;
    }
    file_close(file);
    return found;
}

// Appends a ready-made database row for an image we did not know, so it can be pasted into the table; once
// per image, however often it is loaded.
static void write_candidate(rom_t *rom) {
    char path[1100];
    std::snprintf(path, sizeof(path), "%s/new_crcs.c", curdir);
    u32 prgcrc = rom_prgcrc32(rom), chrcrc = rom_chrcrc32(rom);
    // The checksums identify the image, so a renamed copy is not logged twice.
    if (listed(path, prgcrc, chrcrc)) return;
    int file = file_open(path, "uat");
    // The log is a side product: if it cannot be opened, the image still loads.
    if (file < 0) return;
    const char *board = guess_board(rom);
    char line[1024];
    // The columns follow the field order of romdb_entry_t: title, two checksums, board, flags.
    int n = std::snprintf(line, sizeof(line), "\t{\"%s\",0x%08X,0x%08X,\"%s\",%s},\n", rom->filename, prgcrc, chrcrc,
                          board, rom->chrsize == 0 ? "ROM_NOCHR" : "0");
    // snprintf returns the length it wanted, not what it stored, so a cut line is written as the
    // 1023 characters the buffer holds.
    if (n > 0) file_write(file, line, n < static_cast<int>(sizeof(line)) ? n : static_cast<int>(sizeof(line)) - 1);
    file_close(file);
}

static const char *mirroring_name(int mirroring) {
    return mirroring == 8 ? "four-screen" : mirroring ? "vertical" : "horizontal";
}

// Releases the record on each failure and returns null, but leaves the file open for rom_load to
// close.
rom_t *rom_load_ines(int file, rom_t *rom) {
    u8 h[16];
    if (file_read(file, h, 16) != 16) {
        log_message("rom_load:  error reading file header\n");
        rom_unload(rom);
        return nullptr;
    }
    rom->prgsize = h[4] * 16384u;
    rom->chrsize = h[5] * 8192u;
    rom->prgmask = rom_createmask(rom->prgsize);
    rom->chrmask = rom_createmask(rom->chrsize);
    rom->vrammask = 0;
    bool clean = true;
    // Bytes 8 to 15 must all be zero for byte 7 to count. With byte 6 at 0x40 and byte 7 at 0x40 a
    // clean header gives mapper 68, a dirty one mapper 4.
    for (int i = 8; i < 16; i++) clean = clean && h[i] == 0;
    if (clean) {
        rom->mapper = (h[7] & 0xF0) | (h[6] >> 4);
    } else {
        ines_logdirty(h);
        rom->mapper = h[6] >> 4;
    }
    // Four-screen boards carry their own nametable RAM; the MMC3 family tests this code.
    rom->mirroring = (h[6] & 0x08) ? 8 : (h[6] & 1);
    rom->ines_flags6 = h[6];
    if (h[6] & 0x02) {
        rom->battery = 1;
        // Two units of 4 KB make 8 KB. This is the size guess_mapper4 later tests to tell battery
        // boards from the others.
        rom_setsramsize(rom, 2);
    }
    log_message("load_ines_header:  %dkb prg, %dkb chr, mapper %d, %s mirroring\n", rom->prgsize / 1024,
                rom->chrsize / 1024, rom->mapper, mirroring_name(rom->mirroring));
    if (ines_readdata(file, rom)) {
        rom_unload(rom);
        return nullptr;
    }
    if (!rom_checkdb(rom, 0)) write_candidate(rom);
    return rom;
}
