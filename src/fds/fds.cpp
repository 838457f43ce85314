// Disk images: the sides as raw disk blocks, 65500 bytes each, after an optional 16-byte header.
#include "fds/fds.hpp"

#include <cstdlib>
#include <cstring>

#include "cart/rom.hpp"
#include "machine/nes.hpp"
#include "platform/file.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"

static const char nintendo[] = "*NINTENDO-HVC*";
static const char hlesignature[] = "VIMBRA HLE FDS";

bool fds_headerless(const u8 *start, u32 size) {
    return size >= 15 && start[0] == 1 && std::memcmp(start + 1, nintendo, 14) == 0;
}

bool fds_hlevalid(const u8 *image) {
    if (!image || std::memcmp(image, hlesignature, 14) != 0) return false;
    // Reset, NMI and IRQ must land in the image: a damaged file would otherwise run zeros.
    for (int v = 0x1FFA; v < 0x2000; v += 2)
        if (image[v + 1] < 0xE0) return false;
    return true;
}

// The maker's BIOS when only it is there, ours when only ours is, the configured one when both are.
static int choose_bios() {
    const bool real = nes->disksys != nullptr;
    bool hle = nes->hlefds != nullptr;
    if (hle && !fds_hlevalid(nes->hlefds)) {
        log_message("hle_fds.bin is not a high-level disk bios (damaged?), not used\n");
        hle = false;
    }
    if (!real && !hle) {
        log_error("fds bios not loaded, cannot load fds disk\n");
        return 1;
    }
    if (!real) config.fdsbios = 1;
    if (!hle) config.fdsbios = 0;
    log_message(config.fdsbios ? "using hle fds bios\n" : "using nintendo fds bios\n");
    return 0;
}

static rom_t *refuse(rom_t *rom) {
    rom_unload(rom);
    return nullptr;
}

// Reads up to `size` bytes; what the file holds, never more.
static u32 read_some(int file, u8 *buffer, u32 size) {
    u32 have = 0;
    while (have < size) {
        const u32 step = size - have < 65536 ? size - have : 65536;
        const int n = file_read(file, buffer + have, static_cast<int>(step));
        if (n <= 0) break;
        have += static_cast<u32>(n);
        if (static_cast<u32>(n) < step) break;
    }
    return have;
}

rom_t *rom_load_fds(int file, rom_t *rom) {
    if (choose_bios() != 0) return refuse(rom);
    u8 header[16];
    if (file_read(file, header, 16) != 16) {
        log_message("load_fds: error reading header\n");
        return refuse(rom);
    }
    const bool headered = std::memcmp(header, "FDS\x1A", 4) == 0;
    // The most sides any file may hold: the header's count, or all that fit in the read cap.
    u32 sides = headered ? header[4] : 255;
    if (!headered) file_seek(file, 0, 0);
    if (sides == 0) {
        log_message("load_fds_header: the header says the image has no disk sides\n");
        return refuse(rom);
    }
    // Side by side, so a header that claims more sides than the file holds costs no more than the file.
    u32 got = 0, present = 0;
    while (present < sides) {
        u8 *grown = static_cast<u8 *>(std::realloc(rom->disk, (present + 1) * FDS_SIDESIZE));
        if (!grown) {
            log_error("load_fds: out of memory for %u sides\n", present + 1);
            return refuse(rom);
        }
        rom->disk = grown;
        u8 *side = grown + present * FDS_SIDESIZE;
        std::memset(side, 0, FDS_SIDESIZE);
        const u32 n = read_some(file, side, FDS_SIDESIZE);
        if (n == 0) break;
        got += n;
        present++;
        if (n < FDS_SIDESIZE) break;
    }
    if (!headered) {
        sides = present;
    } else if (present < sides) {
        log_message("load_fds_header: the header says %u sides, the file holds %u\n", sides, present);
        return refuse(rom);
    }
    if (sides == 0) {
        log_message("load_fds: no disk data\n");
        return refuse(rom);
    }
    rom->mapper = 20;
    rom->disksides = static_cast<u8>(sides);
    log_message("load_fds_header: %d sides (%dkb)\n", static_cast<int>(sides),
                static_cast<int>(sides * FDS_SIDESIZE / 1024));
    if (got < sides * FDS_SIDESIZE) {
        log_warning("warning: error reading all of disk data\n");
        log_message("load_fds: %u bytes of the last side missing, read as zeros\n", sides * FDS_SIDESIZE - got);
    }
    rom->orig_disk = static_cast<u8 *>(std::malloc(sides * FDS_SIDESIZE));
    if (!rom->orig_disk) {
        log_error("load_fds: out of memory for %u sides\n", sides);
        return refuse(rom);
    }
    std::memcpy(rom->orig_disk, rom->disk, sides * FDS_SIDESIZE);
    rom_checkdb(rom, 1);
    return rom;
}
