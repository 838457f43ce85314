#include "test_support.hpp"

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

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string &path, const std::string &data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

void attach_prg(rom_t &rom, std::vector<u8> &prg, const mapper_t *board) {
    rom.prg = prg.data();
    rom.prgsize = static_cast<u32>(prg.size());
    rom.prgmask = rom_createmask(rom.prgsize);
    nes_init();
    nes->rom = &rom;
    nes->mapper = board;
    nes_reset(1);
}
