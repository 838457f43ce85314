// NSF loader: the header goes into the image record as it is, the music data into `prg`.
#include <cstdlib>
#include <cstring>

#include "cart/rom.hpp"
#include "platform/file.hpp"
#include "shell/log.hpp"

// Bank numbers are bytes, so no player can ever map more than 256 banks of 4 KB.
constexpr u32 NSF_MAXDATA = 256 * 4096;

rom_t *rom_load_nsf(int file, rom_t *rom) {
    u8 header[128];
    int got = file_read(file, header, 128);
    log_message("read %d bytes of header\n", got < 0 ? 0 : got);
    if (got != 128) {
        log_message("rom_load_nsf: header cut short\n");
        rom_unload(rom);
        return nullptr;
    }
    if (header[6] == 0) {
        log_message("rom_load_nsf: the header claims no songs\n");
        rom_unload(rom);
        return nullptr;
    }
    std::memcpy(rom->nsfheader, header, 128);
    rom->mapper = NSF_MAPPER;
    // The title is a fixed 32-byte field that need not end in a zero.
    std::memcpy(rom->name, header + 0x0E, 32);
    rom->name[32] = 0;

    // The data is read in steps as it arrives, so a gzip file is counted without knowing its size first;
    // whatever lies past the largest bankable amount is counted and dropped.
    constexpr u32 step = 64 * 1024;
    long counted = 0;
    u8 chunk[4096];
    for (;;) {
        if (rom->prgsize < NSF_MAXDATA) {
            u32 want = NSF_MAXDATA - rom->prgsize < step ? NSF_MAXDATA - rom->prgsize : step;
            u8 *grown = static_cast<u8 *>(std::realloc(rom->prg, rom->prgsize + want));
            if (!grown) {
                log_error("out of memory for nsf data\n");
                rom_unload(rom);
                return nullptr;
            }
            rom->prg = grown;
            int n = file_read(file, rom->prg + rom->prgsize, static_cast<int>(want));
            if (n <= 0) break;
            rom->prgsize += static_cast<u32>(n);
            counted += n;
            if (static_cast<u32>(n) < want) break;
        } else {
            int n = file_read(file, chunk, sizeof(chunk));
            if (n <= 0) break;
            counted += n;
        }
    }
    if (rom->prgsize == 0) {
        std::free(rom->prg);
        rom->prg = nullptr;
    }
    log_message("read %d (of %ld) bytes prg data\n", static_cast<int>(rom->prgsize), counted);
    return rom;
}
