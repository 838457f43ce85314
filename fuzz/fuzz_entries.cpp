#include "fuzz/fuzz_entries.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cart/rom.hpp"
#include "machine/nes.hpp"
#include "platform/file.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"
#include "shell/vimbra.hpp"
#include "state/state.hpp"

namespace {
std::string workfile(const char *name) { return std::string(curdir) + "/" + name; }

void put(const std::string &path, const u8 *data, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// A small NROM program with CHR RAM and battery RAM: an endless loop with NMI on, so frames do real work.
std::vector<u8> base_image() {
    std::vector<u8> img(16 + 16384, 0);
    const u8 header[16] = {'N', 'E', 'S', 0x1A, 1, 0, 0x02, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(img.data(), header, 16);
    u8 *prg = img.data() + 16;
    const u8 code[] = {0xA9, 0x80, 0x8D, 0x00, 0x20, 0xA9, 0x1E, 0x8D, 0x01, 0x20, 0x4C, 0x0A, 0xC0, 0x40};
    std::memcpy(prg, code, sizeof(code));
    prg[0x3FFA] = 0x0D;  // NMI -> RTI at $C00D
    prg[0x3FFB] = 0xC0;
    prg[0x3FFC] = 0x00;  // reset -> $C000
    prg[0x3FFD] = 0xC0;
    return img;
}

int load_and_attach(const std::string &path) {
    rom = rom_load(path.c_str());
    if (!rom) return 1;
    if (nes_load(rom) != 0) {
        rom_unload(rom);
        rom = nullptr;
        return 1;
    }
    nes_reset(1);
    return 0;
}

void drop() {
    nes_unload();
    rom_unload(rom);
    rom = nullptr;
}
}  // namespace

void fuzz_setup() {
    static bool done = false;
    if (done) return;
    done = true;
    char pattern[] = "/tmp/vimbra-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    setenv("VIMBRA_HOME", pattern, 1);
    // The configuration reader creates the directories it names; relative ones land in here.
    if (chdir(pattern) != 0) std::abort();
    vimbra_setcurdir();
    log_setstream(nullptr);
    file_init();
    config_defaults();
    config.soundenabled = 0;
    nes_init();
}

int fuzz_rom(const u8 *data, size_t size) {
    fuzz_setup();
    std::string path = workfile("fuzz.nes");
    put(path, data, size);
    rom_t *r = rom_load(path.c_str());
    rom_unload(r);
    return 0;
}

int fuzz_state(const u8 *data, size_t size) {
    fuzz_setup();
    std::vector<u8> img = base_image();
    put(workfile("base.nes"), img.data(), img.size());
    if (load_and_attach(workfile("base.nes")) != 0) return 0;
    std::string path = workfile("fuzz.state");
    put(path, data, size);
    int h = file_open(path.c_str(), "rb");
    if (h >= 0) {
        nes_loadstate(h);
        file_close(h);
        nes_frame();
    }
    drop();
    return 0;
}

int fuzz_config(const u8 *data, size_t size) {
    fuzz_setup();
    // No '/' reaches the reader, so the directories it creates stay inside the fuzzing directory.
    std::vector<u8> text(data, data + size);
    for (u8 &c : text)
        if (c == '/') c = '_';
    put(path_config, text.data(), text.size());
    config_load();
    return 0;
}

int fuzz_run(const u8 *data, size_t size) {
    fuzz_setup();
    std::string path = workfile("run.nes");
    put(path, data, size);
    if (load_and_attach(path) != 0) return 0;
    for (int i = 0; i < 3; i++)
        if (nes_frame() != 0) break;
    drop();
    return 0;
}
