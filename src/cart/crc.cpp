// Cartridge database: a hit renames the image and may choose its board by name; and the lookup itself.
#include "cart/crc.hpp"

#include <cstdio>
#include <cstring>

#include "shell/log.hpp"

// Rows are matched top to bottom; the first hit wins.
const romdb_entry_t rom_crcs[] = {
    {"Contra (KC)", 0x7708B286, 0x00000000, "NES-UNROM", ROM_NOCHR},
    {"Castlevania II - Simon's Quest (KC)", 0x9667CC88, 0x1AFB99EB, "?", 0},
    {"Addams Family - Pugleys Scavenger Hunt (U)", 0x0E2AE6E1, 0x60D7B56F, "NES-SKROM", ROM_SPRITE0HACK},
    {"Battle Toads (U)", 0x279710DC, 0x00000000, "NES-AOROM", ROM_NOCHR | ROM_SPRITE0HACK},
    {"Parodius da! (J)", 0xE4CEEAD1, 0x54DA5DC8, "KONAMI-VRC-4e", 0x001},
    {"Tiles of Fate (U)", 0x6679648A, 0xDE7F6C61, "AVE-NINA-03", 0},
    {nullptr, 0, 0, nullptr, 0},
};

// Cuts the text to 511 characters plus the closing zero, so the destination must hold 512 bytes,
// as the name and board fields of the record do.
static void copy(char *destination, const char *source) { std::snprintf(destination, 512, "%s", source); }

static void apply_hacks(rom_t *rom, const romdb_entry_t *e) {
    copy(rom->name, e->title);
    if (e->flags & ROM_SPRITE0HACK) {
        rom->sprite0hack = 8;
        log_message("  sprite0 hack enabled\n");
    }
}

// Needs the PRG, CHR or disk data already in the record, since the key is computed from the bytes
// and not from the header.
int rom_checkdb(rom_t *rom, int kind) {
    rom->sprite0hack = 0;
    if (kind == 0) {
        u32 prgcrc = rom_prgcrc32(rom), chrcrc = rom_chrcrc32(rom);
        for (const romdb_entry_t *e = rom_crcs; e->title; e++) {
            // A ROM_NOCHR row matches on the PRG checksum alone, whatever CHR the image brings;
            // the other rows need both checksums to agree.
            if (e->crc1 != prgcrc || (!(e->flags & ROM_NOCHR) && e->crc2 != chrcrc)) continue;
            log_message("rom found in database:\n");
            log_message("  name: %s\n", e->title);
            log_message("  board: %s\n", e->board);
            apply_hacks(rom, e);
            // A row with board "?" only renames the image and sets its hack, and the mapper number
            // from the header stays in force.
            if (std::strcmp(e->board, "?") != 0) {
                copy(rom->board, e->board);
                // With -1 the board is chosen by the name just copied, so the header's number must
                // not survive here.
                rom->mapper = -1;
            }
            rom->indatabase = 1;
            return 1;
        }
    } else if (kind == 1 && rom->disk) {
        u32 crc = rom_diskcrc32(rom);
        for (const romdb_entry_t *e = fds_crcs; e->title; e++) {
            if (e->crc1 != crc) continue;
            log_message("disk found in database:\n");
            log_message("  name: %s\n", e->title);
            apply_hacks(rom, e);
            rom->indatabase = 2;
            return 1;
        }
    }
    // A miss still gives the image a name to show, and leaves mapper and board as the loader set
    // them.
    copy(rom->name, rom->filename);
    return 0;
}
