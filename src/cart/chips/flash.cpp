/*
 * Follows the flash chip's command sequences one write at a time and applies the finished command
 * straight to the loaded PRG. The position in the sequence carries over from write to write, and a
 * byte that does not fit returns it to idle. Each change to the PRG moves a counter. The save and
 * load functions copy the whole PRG to and from a file tagged with its size and image CRC.
 */
#include "cart/chips/flash.hpp"

#include <cstring>
#include <vector>

#include "cart/rom.hpp"
#include "machine/nes.hpp"
#include "platform/file.hpp"

// Position in a command: 0 idle, 1 after $AA, 2 after $55, 3 awaiting the byte to program, 4 and 5 the second
// unlock of an erase, 6 awaiting the erase itself.
static int step;
static bool idmode;
// flash_init leaves this alone, so a caller finds new changes by comparing with a count it read
// earlier.
static u32 changes;

void flash_init() {
    step = 0;
    idmode = false;
}

bool flash_idmode() { return idmode; }
u8 flash_idread(u32 offset) { return (offset & 1) ? 0xB7 : 0xBF; }

static void program(u32 offset, u8 value) {
    rom_t *r = nes->rom;
    if (!r || !r->prg || offset >= r->prgsize) return;
    const u8 old = r->prg[offset];
    // Old $F0 programmed with $3C gives $30; only an erase can turn a 0 bit back into 1.
    r->prg[offset] = old & value;  // programming only clears bits
    if (r->prg[offset] != old) changes++;
}

static void erase(u32 offset, u32 size) {
    rom_t *r = nes->rom;
    if (!r || !r->prg) return;
    // Rounds down to the start of the block, which needs a power of two as size: $12345 with 4096
    // gives $12000. A chip erase passes offset 0, so there the mask changes nothing for any PRG
    // size.
    offset &= ~(size - 1);
    if (offset >= r->prgsize) return;
    if (offset + size > r->prgsize) size = r->prgsize - offset;
    std::memset(r->prg + offset, 0xFF, size);
    changes++;
}

// Only A14-A0 of the flash address take part in the command addresses.
void flash_write(u32 offset, u8 value) {
    const u32 a = offset & 0x7FFF;
    // $F0 abandons a command and leaves ID mode, except in step 3, where it is the data byte to
    // program.
    if (value == 0xF0 && step != 3) {
        flash_init();
        return;
    }
    switch (step) {
        case 0:
            if (a == 0x5555 && value == 0xAA) step = 1;
            return;
        case 1:
            step = (a == 0x2AAA && value == 0x55) ? 2 : 0;
            return;
        case 2:
            step = 0;
            if (a != 0x5555) return;
            if (value == 0xA0) step = 3;
            if (value == 0x80) step = 4;
            // ID mode outlasts the command: step is idle again, but the flag holds until $F0 or
            // flash_init.
            if (value == 0x90) idmode = true;
            return;
        case 3:
            step = 0;
            program(offset, value);
            return;
        case 4:
            step = (a == 0x5555 && value == 0xAA) ? 5 : 0;
            return;
        case 5:
            step = 0;
            if (a == 0x2AAA && value == 0x55) step = 6;
            return;
        case 6:
            step = 0;
            if (value == 0x30)
                erase(offset, 4096);
            else if (a == 0x5555 && value == 0x10)
                erase(0, nes->rom ? nes->rom->prgsize : 0);
            return;
    }
}

bool flash_onboard(const rom_t *r) {
    if (!r || !r->prg) return false;
    if (r->mapper == 111) return true;
    if (r->mapper != 30) return false;
    // UNROM 512: submapper 1 always, 0 and 4 when the header's battery bit says the game saves.
    const bool battery = r->ines_flags6 & 2;
    return (r->submapper == 0 && battery) || r->submapper == 1 || (r->submapper == 4 && battery);
}

u32 flash_changes() { return changes; }

static const char flash_magic[8] = {'V', 'B', 'F', 'L', 'A', 'S', 'H', '1'};

static void le32(u8 *p, u32 v) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<u8>(v >> (8 * i));
}

// The top byte is widened to unsigned before the shift, since a value of $80 or more would
// otherwise reach the sign bit of an int.
static u32 getle32(const u8 *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24); }

int flash_savefile(int file, const rom_t *r) {
    if (!r || !r->prg || r->prgsize == 0) return 1;
    u8 header[FLASH_HEADER];
    std::memcpy(header, flash_magic, 8);
    le32(header + 8, r->prgsize);
    le32(header + 12, r->imagecrc);
    if (file_write(file, header, FLASH_HEADER) != FLASH_HEADER) return 1;
    return file_write(file, r->prg, static_cast<int>(r->prgsize)) == static_cast<int>(r->prgsize) ? 0 : 1;
}

int flash_loadfile(int file, rom_t *r, u32 *owner) {
    if (!r || !r->prg || r->prgsize == 0) return 1;
    // Nothing past what a save of this PRG holds is read, however long the file is.
    file_setlimit(file, FLASH_HEADER + static_cast<long>(r->prgsize) + 1);
    u8 header[FLASH_HEADER];
    if (file_read(file, header, FLASH_HEADER) != FLASH_HEADER || std::memcmp(header, flash_magic, 8) != 0 ||
        getle32(header + 8) != r->prgsize)
        return 1;
    // The data goes to a buffer first, so a short file or a foreign save leaves the PRG as it was.
    std::vector<u8> data(r->prgsize);
    u8 extra;
    if (file_read(file, data.data(), static_cast<int>(r->prgsize)) != static_cast<int>(r->prgsize) ||
        file_read(file, &extra, 1) != 0)
        return 1;
    // Tested after the size and length checks, so owner is set only for a complete save of the
    // right size.
    if (getle32(header + 12) != r->imagecrc) {
        *owner = getle32(header + 12);
        return 2;
    }
    std::memcpy(r->prg, data.data(), r->prgsize);
    return 0;
}
