/*
 * Builds iNES images, loads them into the global machine and turns its page pointers back into
 * bank numbers that tests can compare. A test normally goes from ines_image through put_file to
 * attach, drives the board, reads the map with the bank and mirroring helpers, and ends with
 * detach. Those helpers need an attached ROM, since they compare pointers with the memory areas it
 * owns. The file also forges CRC-32 values and redirects the log into a temporary file.
 */
#include "cart/cart_support.hpp"

#include <zlib.h>

#include <cstring>

#include "cart/rom.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"
#include "shell/vimbra.hpp"
#include "test_support.hpp"

std::string ines_image(int prg16, int chr8, int mapper, u8 flags6, u8 seed) {
    std::string img(16, '\0');
    img[0] = 'N';
    img[1] = 'E';
    img[2] = 'S';
    img[3] = 0x1A;
    img[4] = static_cast<char>(prg16);
    img[5] = static_cast<char>(chr8);
    // The mapper number is split over two header bytes: 105 (0x69) puts 0x90 here beside the flags
    // and 0x60 in byte 7.
    img[6] = static_cast<char>(((mapper & 15) << 4) | flags6);
    img[7] = static_cast<char>(mapper & 0xF0);
    size_t n = static_cast<size_t>(prg16) * 16384 + static_cast<size_t>(chr8) * 8192;
    for (size_t i = 0; i < n; i++) img.push_back(static_cast<char>((i >> 10) ^ (i * 7) ^ seed));
    return img;
}

std::string put_file(const std::string &name, const std::string &data) {
    std::string path = std::string(curdir) + "/" + name;
    write_file(path, data);
    return path;
}

rom_t *attach(const std::string &path) {
    static bool ready = false;
    if (!ready) {
        config_defaults();
        config.soundenabled = 0;
        ready = true;
    }
    rom_t *r = rom_load(path.c_str());
    if (!r) return nullptr;
    if (nes_load(r) != 0) {
        // A ROM the machine refused is still owned here and has to be released before giving up.
        rom_unload(r);
        return nullptr;
    }
    nes_reset(1);
    return r;
}

void detach(rom_t *r) {
    // The machine lets go first, while the ROM its pages point into still exists.
    nes_unload();
    rom_unload(r);
}

static int bank_in(const u8 *p, const u8 *area, u32 size, u32 banksize) {
    if (!p || !area || p < area || p >= area + size) return -1;
    // The division drops the offset inside the bank: a pointer 0x14000 bytes into PRG is bank 5 in
    // 16 KB units and bank 2 in 32 KB units.
    return static_cast<int>((p - area) / banksize);
}

int cpu_prgbank(int page, u32 banksize) {
    return bank_in(nes->cpu.readpages[page], nes->rom->prg, nes->rom->prgsize, banksize);
}

int ppu_chrbank(int page, u32 banksize, bool vram) {
    const rom_t *r = nes->rom;
    return vram ? bank_in(nes->ppureadpages[page], r->vram, r->vramsize, banksize)
                : bank_in(nes->ppureadpages[page], r->chr, r->chrsize, banksize);
}

int ppu_mirroring_now() {
    int bank[4];
    for (int i = 0; i < 4; i++) {
        // A page that points at none of the four nametables stays -1 and so matches no form below.
        bank[i] = -1;
        for (int k = 0; k < 4; k++)
            if (nes->ppureadpages[8 + i] == nes->nametables[k]) bank[i] = k;
    }
    static const struct {
        int code, b[4];
    } forms[] = {{0, {0, 0, 1, 1}}, {1, {0, 1, 0, 1}}, {2, {0, 0, 0, 0}}, {4, {1, 1, 1, 1}}, {8, {0, 1, 2, 3}}};
    for (const auto &f : forms)
        if (std::memcmp(f.b, bank, sizeof(bank)) == 0) return f.code;
    return -1;
}

bool ppu_mirroring_live() {
    // The probe changes the real page map, so the four pointers are put back before returning.
    u8 *saved[4];
    for (int i = 0; i < 4; i++) saved[i] = nes->ppureadpages[8 + i];
    ppu_setmirroring(MIRROR_SINGLE_UPPER);
    bool live = ppu_mirroring_now() == MIRROR_SINGLE_UPPER;
    for (int i = 0; i < 4; i++) nes->ppureadpages[8 + i] = saved[i];
    return live;
}

// CRC-32 is linear, so four chosen bytes can steer the register to any value: walk the target back
// through four table steps, then cancel the register that the data before them leaves.
void crc_force(std::string &data, size_t begin, size_t end, u32 target) {
    u32 table[256];
    for (u32 i = 0; i < 256; i++) {
        u32 c = i;
        for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    const u8 *bytes = reinterpret_cast<const u8 *>(data.data()) + begin;
    // crc32 returns the inverted register, so inverting it again gives the state just before the
    // last four bytes. The range must hold at least four bytes.
    u32 reg = ~static_cast<u32>(crc32(0, bytes, static_cast<uInt>(end - 4 - begin)));
    u32 x = ~target;
    for (int step = 0; step < 4; step++) {
        u32 j = 0;
        while ((table[j] >> 24) != (x >> 24)) j++;
        // The top byte of a table entry is unique, so it identifies the entry used by the step
        // being undone.
        x = ((x ^ table[j]) << 8) | j;
    }
    x ^= reg;
    for (int i = 0; i < 4; i++) data[end - 4 + i] = static_cast<char>(x >> (8 * i));
}

log_capture::log_capture() : file(std::tmpfile()) { log_setstream(file); }

log_capture::~log_capture() {
    // Logging moves back to stdout before the file closes, or later messages would go to a closed
    // stream.
    log_setstream(stdout);
    if (file) std::fclose(file);
}

std::string log_capture::text() {
    std::string s;
    if (!file) return s;
    // Buffered messages must reach the file before it is reread. Reading on to its end leaves the
    // position there, so later logging is appended.
    std::fflush(file);
    std::rewind(file);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), file)) > 0) s.append(buf, n);
    return s;
}
