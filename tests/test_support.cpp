/*
 * Gives the tests their surroundings: a private data directory, whole-file reading and writing,
 * small program images and the teardown of the global machine. A test that uses the data directory
 * calls test_fresh_home first, because that sets curdir. The machine helpers work on the same
 * global nes as the program itself.
 */
#include "test_support.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cart/rom.hpp"
#include "machine/nes.hpp"
#include "shell/vimbra.hpp"

std::string test_fresh_home() {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vimbra-test-XXXXXX";
    // mkdtemp fills in the X's inside pattern and returns a pointer into it; the returned string
    // is a copy.
    char *dir = mkdtemp(pattern.data());
    if (!dir) {
        std::perror("mkdtemp");
        std::abort();
    }
    setenv("VIMBRA_HOME", dir, 1);
    vimbra_setcurdir();
    return dir;
}

std::string shared_path(const std::string &relative) { return std::string(VIMBRA_SHARED) + "/" + relative; }

std::string program_command(const std::string &program) {
#ifdef VIMBRA_EMULATOR
    // No space is added between the two, so VIMBRA_EMULATOR has to end with its own.
    return std::string(VIMBRA_EMULATOR) + "'" + program + "'";
#else
    return "'" + program + "'";
#endif
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string &path, const std::string &data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// The image points into prg without copying it, so the vector must outlive the machine's use of it
// and must not be resized.
void attach_prg(rom_t &rom, std::vector<u8> &prg, const mapper_t *board) {
    rom.prg = prg.data();
    rom.prgsize = static_cast<u32>(prg.size());
    rom.prgmask = rom_createmask(rom.prgsize);
    nes_init();
    nes->rom = &rom;
    nes->mapper = board;
    nes_reset(1);
}

std::string frame_counter_image() {
    std::string img(16 + 16384 + 8192, '\0');
    // One 16 KB program bank and one 8 KB character bank; 0x12 means mapper 1 with a battery.
    const u8 header[16] = {'N', 'E', 'S', 0x1A, 1, 1, 0x12, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const u8 code[] = {
        0x78, 0xD8, 0xA9, 0x80, 0x8D, 0x00, 0x20,  // $C000: SEI, CLD, NMI on
        0x4C, 0x07, 0xC0,                          // $C007: JMP $C007
        0xEE, 0x00, 0x60, 0xD0, 0x08,              // $C00A: INC $6000, BNE $C017
        0xEE, 0x01, 0x60, 0xD0, 0x03,              //        INC $6001, BNE $C017
        0xEE, 0x02, 0x60, 0x40,                    //        INC $6002; $C017: RTI
    };
    // NMI goes to the counter at $C00A, reset to $C000 and IRQ straight to the RTI at $C017.
    const u8 vectors[6] = {0x0A, 0xC0, 0x00, 0xC0, 0x17, 0xC0};
    std::copy(std::begin(header), std::end(header), img.begin());
    std::copy(std::begin(code), std::end(code), img.begin() + 16);
    std::copy(std::begin(vectors), std::end(vectors), img.begin() + 16 + 0x3FFA);
    return img;
}

void test_stop_program() {
    unloadrom();
    nes_kill();
    std::free(nesscr);
    // Cleared so that no later code finds the freed screen.
    nesscr = nullptr;
    vimbra_kill();
}
