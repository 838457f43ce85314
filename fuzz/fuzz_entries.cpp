#include "fuzz/fuzz_entries.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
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

// A small program with NMI on, so frames do real work: an endless loop, the NMI an RTI. It sits at the start of
// every 8 KB of PRG with its vectors at the end, so whichever bank a board maps at $E000 runs it.
std::vector<u8> board_image(int mapper, int prg16, int chr8) {
    std::vector<u8> img(16 + prg16 * 16384 + chr8 * 8192, 0);
    const u8 header[16] = {'N',
                           'E',
                           'S',
                           0x1A,
                           static_cast<u8>(prg16),
                           static_cast<u8>(chr8),
                           static_cast<u8>((mapper & 15) << 4 | 0x02),
                           static_cast<u8>(mapper & 0xF0)};
    std::memcpy(img.data(), header, 16);
    const u8 code[] = {0xA9, 0x80, 0x8D, 0x00, 0x20, 0xA9, 0x1E, 0x8D, 0x01, 0x20, 0x4C, 0x0A, 0xE0, 0x40};
    const u8 vectors[] = {0x0D, 0xE0, 0x00, 0xE0, 0x0D, 0xE0};  // NMI and IRQ -> RTI, reset -> $E000
    for (int bank = 0; bank < prg16 * 2; bank++) {
        u8 *prg = img.data() + 16 + bank * 8192;
        std::memcpy(prg, code, sizeof(code));
        std::memcpy(prg + 0x1FFA, vectors, sizeof(vectors));
    }
    for (size_t i = 16 + prg16 * 16384; i < img.size(); i++) img[i] = static_cast<u8>(i * 7);
    return img;
}

// The boards whose states a state file can reach, chosen by the input's first byte. CHR RAM on NROM and
// UNROM, CHR ROM on the others; every image says battery, so battery RAM is in play too.
struct fuzzboard_t {
    int mapper, prg16, chr8;
};
constexpr fuzzboard_t fuzzboards[] = {{0, 1, 0}, {1, 4, 4}, {4, 4, 4}, {5, 4, 4}, {105, 16, 0}, {2, 4, 0}};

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
    if (size == 0) return 0;
    const fuzzboard_t &b = fuzzboards[data[0] % std::size(fuzzboards)];
    std::string image = workfile(("board" + std::to_string(b.mapper) + ".nes").c_str());
    if (access(image.c_str(), R_OK) != 0) {
        std::vector<u8> img = board_image(b.mapper, b.prg16, b.chr8);
        put(image, img.data(), img.size());
    }
    if (load_and_attach(image) != 0) return 0;
    std::string path = workfile("fuzz.state");
    put(path, data + 1, size - 1);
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
    // Everything that takes its numbers or paths from the settings: the machine (palette, sound channels),
    // the port devices, file names in the state directory, and the file written back and read again.
    nes_init();
    nes_setinput(0, config.devices[0]);
    nes_setinput(1, config.devices[1]);
    nes_setexp(config.expdevice);
    char name[1024];
    for (int kind = 0; kind < 4; kind++) makestatefilename(name, kind);
    config_save();
    config_load();
    config_defaults();  // the other targets run on the defaults
    config.soundenabled = 0;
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
