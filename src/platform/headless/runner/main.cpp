// vimbra-headless: the program's own start-up, image loading and frame driver, run without display or pacing.
// Standard output carries only what was asked for; the log goes to standard error.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"
#include "platform/file.hpp"
#include "platform/headless/headless.hpp"
#include "platform/headless/runner/runner.hpp"
#include "platform/input.hpp"
#include "platform/video.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"
#include "shell/vimbra.hpp"
#include "state/state.hpp"

namespace {
void set_buttons(int buttons) {
    for (int slot = 0; slot < 8; slot++) {
        int key = config.joypadkeys[0][slot];
        if (key >= 0 && key < JOYKEYS) joykeys[key] = (buttons >> slot) & 1;
    }
    const int flip = config.guikeys[3];
    if (flip >= 0 && flip < JOYKEYS) joykeys[flip] = (buttons >> 8) & 1;
}

// 0 when the state file was read (a rejected header is logged by the loader).
int load_state_file(const std::string &path) {
    int h = file_open(path.c_str(), "rb");
    if (h < 0) {
        log_error("vimbra-headless: cannot open state '%s'\n", path.c_str());
        return 1;
    }
    int r = nes_loadstate(h);
    file_close(h);
    return r;
}

int save_state_file(const std::string &path) {
    if (state_writefile(path.c_str(), nes_savestate) == 0) return 0;
    std::fprintf(stderr, "vimbra-headless: unable to write state '%s'\n", path.c_str());
    return 1;
}
}  // namespace

int runner_main(int argc, char **argv) {
    runner_options_t options;
    std::string error;
    if (runner_parse(argc, argv, options, error) != 0) {
        std::fprintf(stderr,
                     "vimbra-headless: %s\nusage: vimbra-headless [--frames N] [--press F[-G]:BUTTONS]... [--text] "
                     "[--screen FILE.png] [--wav FILE.wav] [--load-state FILE] [--save-state FILE] [--hash] "
                     "[--peek ADDR[:LEN]]... [--sound FROM-TO] [--bench] IMAGE\n",
                     error.c_str());
        return 3;
    }
    // Results go to standard output, the core's messages to standard error.
    FILE *out = stdout;
    log_setstream(stderr);

    config_nowrite = 1;
    vimbra_startup_headless();
    config.limitfps = 0;
    if (loadrom(options.image.c_str()) != 0) {
        vimbra_shutdown();
        std::fflush(out);
        return 2;
    }
    if (!options.loadstate.empty() && load_state_file(options.loadstate) != 0) {
        vimbra_shutdown();
        std::fflush(out);
        return 2;
    }

    int status = 0, ran = 0;
    headless_clear_samples();
    // The sample count at the end of each frame, for --sound.
    std::vector<size_t> marks;
    auto start = std::chrono::steady_clock::now();
    for (; ran < options.frames; ran++) {
        set_buttons(runner_buttons(options, ran));
        if (nes_frame() != 0) {
            status = 1;
            break;
        }
        video_endframe();
        sramstate_frame();
        if (options.soundfrom >= 0) marks.push_back(headless_samples().size());
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status == 0) ran = options.frames;

    if (options.text) {
        const u8 *nt = nes->ppureadpages[8] ? nes->ppureadpages[8] : nes->nametables[0];
        std::fputs(runner_text(nt).c_str(), out);
    }
    // An output that was asked for and not written fails the run, so no script mistakes it for a result.
    int unwritten = 0;
    if (!options.screen.empty() && runner_writepng(options.screen.c_str(), headless_frame_colours()) != 0) {
        std::fprintf(stderr, "vimbra-headless: unable to write '%s'\n", options.screen.c_str());
        unwritten = 1;
    }
    // Every sample produced during the run, 16000 Hz mono signed 16-bit.
    if (!options.wav.empty() && headless_writewav(options.wav.c_str()) != 0) {
        std::fprintf(stderr, "vimbra-headless: unable to write '%s'\n", options.wav.c_str());
        unwritten = 1;
    }
    if (options.hash)
        std::fprintf(out, "%016llX\n",
                     static_cast<unsigned long long>(runner_hash(headless_frame_indices(), 256 * 240)));
    for (const runner_peek_t &p : options.peeks) {
        for (u32 i = 0; i < p.length; i++)
            std::fprintf(out, i ? " %02X" : "%02X", dead6502_read((p.address + i) & 0xFFFF) & 0xFF);
        std::fputc('\n', out);
    }
    if (options.soundfrom >= 0) {
        const std::vector<i16> &s = headless_samples();
        const size_t from = options.soundfrom == 0                                   ? 0
                            : static_cast<size_t>(options.soundfrom) <= marks.size() ? marks[options.soundfrom - 1]
                                                                                     : s.size();
        const size_t to = static_cast<size_t>(options.soundto) < marks.size() ? marks[options.soundto] : s.size();
        const runner_sound_t r = runner_soundstats(s.data() + from, to > from ? to - from : 0, 16000.0);
        std::fprintf(out, "rms=%.0f hz=%.1f\n", r.rms, r.hz);
    }
    if (options.bench)
        std::fprintf(out, "frames=%d seconds=%.3f fps=%.1f\n", ran, seconds, seconds > 0 ? ran / seconds : 0.0);
    std::fflush(out);
    if (!options.savestate.empty() && save_state_file(options.savestate) != 0) unwritten = 1;
    if (unwritten && status == 0) status = 4;

    // Unloading as the program does at exit writes disk changes and battery saves.
    vimbra_shutdown();
    std::fflush(out);
    return status;
}

int main(int argc, char **argv) { return runner_main(argc, argv); }
