// vimbra-headless: option parsing and formatting directly, and the program itself run on tiny images.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "shell/vimbra.hpp"
#include "state/state.hpp"
#include "test_support.hpp"

// The option parser and formatters are compiled into the runner only; the tests take them in directly.
#include "platform/headless/runner/options.cpp"

namespace {
struct run_t {
    int status;
    std::string out;
};

std::string runner_path() {
    return (std::filesystem::canonical("/proc/self/exe").parent_path() / "vimbra-headless").string();
}

// Runs the runner with its own fresh data directory; standard error is dropped.
run_t run(const std::string &args) {
    std::string home = std::string(curdir) + "/runner-home";
    std::filesystem::create_directories(home);
    std::string cmd = "VIMBRA_HOME='" + home + "' " + program_command(runner_path()) + " " + args + " 2>/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return {-1, ""};
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A 16 KB NROM image (mirrored at $8000 and $C000) with the program at $C000 and NMI/IRQ at an RTI.
std::string image(const std::vector<u8> &code) {
    std::string img(16 + 16384 + 8192, '\0');
    const char header[] = {'N', 'E', 'S', 0x1A, 1, 1, 0, 0};
    std::copy(header, header + 8, img.begin());
    for (size_t i = 0; i < code.size(); i++) img[16 + i] = static_cast<char>(code[i]);
    img[16 + 0x3F00] = 0x40;  // RTI
    const u8 vectors[] = {0x00, 0xFF, 0x00, 0xC0, 0x00, 0xFF};
    for (int i = 0; i < 6; i++) img[16 + 0x3FFA + i] = static_cast<char>(vectors[i]);
    std::string path = std::string(curdir) + "/tiny.nes";
    write_file(path, img);
    return path;
}

// Writes "HI" and "@~" to the first nametable row, $5A to $10, then copies joypad 1 into $11 every pass.
std::vector<u8> hello_program() {
    return {
        0xA9,
        0x20,
        0x8D,
        0x06,
        0x20,
        0xA9,
        0x00,
        0x8D,
        0x06,
        0x20,  // $2006 = $2000
        0xA9,
        'H',
        0x8D,
        0x07,
        0x20,
        0xA9,
        'I',
        0x8D,
        0x07,
        0x20,  // "HI"
        0xA9,
        ' ',
        0x8D,
        0x07,
        0x20,
        0xA9,
        0x7F,
        0x8D,
        0x07,
        0x20,  // " " and a non-printable
        0xA9,
        '~',
        0x8D,
        0x07,
        0x20,  // "~"
        0xA9,
        0x5A,
        0x85,
        0x10,  // $10 = $5A
        // loop: strobe, then eight reads rotated into $11
        0xA9,
        0x01,
        0x8D,
        0x16,
        0x40,
        0xA9,
        0x00,
        0x8D,
        0x16,
        0x40,  // $C027
        0xA2,
        0x08,
        0xAD,
        0x16,
        0x40,
        0x4A,
        0x26,
        0x12,
        0xCA,
        0xD0,
        0xF7,
        0xA5,
        0x12,
        0x85,
        0x11,
        0x4C,
        0x27,
        0xC0,
    };
}

TEST(RunnerOptions, Parsing) {
    struct {
        std::vector<std::string> args;
        bool ok;
    } cases[] = {
        {{"x.nes"}, true},
        {{"--frames", "10", "--text", "--hash", "--bench", "x.nes"}, true},
        {{"--press", "3-5:ABsSUDLR", "--press", "7:S", "x.nes"}, true},
        {{"--press", "3:F", "x.fds"}, true},
        {{"--peek", "0x6000:4", "--peek", "$F8", "--peek", "10", "x.nes"}, true},
        {{"--screen", "a.png", "x.nes"}, true},
        {{}, false},
        {{"--frames", "x", "x.nes"}, false},
        {{"--frames", "-1", "x.nes"}, false},
        {{"--frames"}, false},
        {{"--press", "5-3:A", "x.nes"}, false},
        {{"--press", "5:Q", "x.nes"}, false},
        {{"--press", "5", "x.nes"}, false},
        {{"--peek", "10000", "x.nes"}, false},
        {{"--peek", "10:0", "x.nes"}, false},
        {{"--peek", "zz", "x.nes"}, false},
        {{"--what", "x.nes"}, false},
        {{"a.nes", "b.nes"}, false},
    };
    for (const auto &c : cases) {
        std::vector<char *> argv{const_cast<char *>("vimbra-headless")};
        std::string all;
        for (const auto &a : c.args) {
            argv.push_back(const_cast<char *>(a.c_str()));
            all += a + " ";
        }
        runner_options_t o;
        std::string error;
        EXPECT_EQ(runner_parse(static_cast<int>(argv.size()), argv.data(), o, error) == 0, c.ok) << all << error;
    }
}

TEST(RunnerOptions, ValuesAndButtons) {
    const char *argv[] = {"r", "--frames", "9", "--press", "2-4:AR", "--press", "4:s", "--peek", "$6004:3", "g.nes"};
    runner_options_t o;
    std::string error;
    ASSERT_EQ(runner_parse(10, const_cast<char **>(argv), o, error), 0);
    EXPECT_EQ(o.frames, 9);
    EXPECT_EQ(o.image, "g.nes");
    ASSERT_EQ(o.peeks.size(), 1u);
    EXPECT_EQ(o.peeks[0].address, 0x6004u);
    EXPECT_EQ(o.peeks[0].length, 3u);
    EXPECT_EQ(runner_buttons(o, 1), 0);
    EXPECT_EQ(runner_buttons(o, 2), 0x81);
    EXPECT_EQ(runner_buttons(o, 4), 0x85);
    EXPECT_EQ(runner_buttons(o, 5), 0);
}

TEST(RunnerOptions, HashAndText) {
    EXPECT_EQ(runner_hash(nullptr, 0), 0xCBF29CE484222325ull);
    EXPECT_EQ(runner_hash(reinterpret_cast<const u8 *>("a"), 1), 0xAF63DC4C8601EC8Cull);
    u8 nt[960] = {};
    nt[0] = 'O';
    nt[1] = 'K';
    nt[3] = 0x80;
    nt[4] = '!';
    nt[32 * 29 + 31] = '.';
    std::string text = runner_text(nt);
    EXPECT_EQ(text.substr(0, 6), "OK  !\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 30);
    EXPECT_EQ(text.substr(text.size() - 33), std::string(31, ' ') + ".\n");
}

TEST(Runner, ExitStatus) {
    EXPECT_EQ(run("--frames 1 '" + std::string(curdir) + "/missing.nes'").status, 2);
    EXPECT_EQ(run("--frames").status, 3);
    std::string bad = image({0xEA, 0xEA, 0x02});
    EXPECT_EQ(run("--frames 5 " + bad).status, 1);
    EXPECT_EQ(run("--frames 5 " + image({0x4C, 0x00, 0xC0})).status, 0);
}

TEST(Runner, OutputsInTheirOrder) {
    std::string path = image(hello_program());
    std::string png = std::string(curdir) + "/shot.png";
    run_t r = run("--frames 3 --bench --peek 10:2 --peek 0x11 --hash --text --screen '" + png + "' " + path);
    ASSERT_EQ(r.status, 0);
    std::string expect_text = "HI  ~\n" + std::string(29, '\n');
    ASSERT_GE(r.out.size(), expect_text.size());
    EXPECT_EQ(r.out.substr(0, expect_text.size()), expect_text);
    std::string rest = r.out.substr(expect_text.size());
    // Rendering is off all along, so every index is 0.
    std::vector<u8> zeros(256 * 240, 0);
    char hash[32];
    std::snprintf(hash, sizeof(hash), "%016llX\n",
                  static_cast<unsigned long long>(runner_hash(zeros.data(), zeros.size())));
    EXPECT_TRUE(
        std::regex_match(rest, std::regex(std::string(hash) + "5A 00\n00\nframes=3 seconds=[0-9.]+ fps=[0-9.]+\n")))
        << rest;
    std::string shot = read_file(png);
    ASSERT_GT(shot.size(), 8u);
    EXPECT_EQ(shot.substr(1, 3), "PNG");
}

TEST(Runner, PressedButtonsReachJoypadOne) {
    std::string path = image(hello_program());
    struct {
        std::string press;
        std::string peek;
    } cases[] = {
        {"", "00\n"},
        {"--press 0-4:A", "80\n"},  // A is read first and rotated up to bit 7
        {"--press 0-4:AR", "81\n"},
        {"--press 0-4:BsSUDL", "7E\n"},
        {"--press 0-2:A", "00\n"},  // released before the last frame
        {"--press 4:s --press 2-4:U", "28\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.press);
        run_t r = run("--frames 5 --peek 11 " + c.press + " " + path);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.peek);
    }
}
}  // namespace

namespace {
TEST(Runner, StatesBetweenRuns) {
    std::string game = shared_path("roms/nes/rb_jetpaco.nes");
    std::string state = std::string(curdir) + "/mid.state";
    run_t whole = run("--frames 150 --hash --peek 0:64 '" + game + "'");
    ASSERT_EQ(whole.status, 0);
    ASSERT_EQ(run("--frames 100 --save-state '" + state + "' '" + game + "'").status, 0);
    run_t resumed = run("--frames 50 --load-state '" + state + "' --hash --peek 0:64 '" + game + "'");
    EXPECT_EQ(resumed.status, 0);
    EXPECT_EQ(resumed.out, whole.out);
    EXPECT_EQ(run("--frames 5 --load-state '" + std::string(curdir) + "/none.state' '" + game + "'").status, 2);
}
}  // namespace

namespace {
std::string runner_home() { return std::string(curdir) + "/runner-home"; }

TEST(Runner, NeverWritesTheConfiguration) {
    std::string game = image({0x4C, 0x00, 0xC0});
    std::string cfg = runner_home() + "/vimbra.cfg";
    ASSERT_EQ(run("--frames 2 " + game).status, 0);
    EXPECT_TRUE(read_file(cfg).empty()) << "a first run created the configuration";
    write_file(cfg, "Limit FPS = 1\nPalette Hue = 3\n");
    ASSERT_EQ(run("--frames 2 " + game).status, 0);
    EXPECT_EQ(read_file(cfg), "Limit FPS = 1\nPalette Hue = 3\n");
}

TEST(Runner, OutputsThatCannotBeWrittenFailTheRun) {
    std::string game = image({0x4C, 0x00, 0xC0});
    std::string nowhere = std::string(curdir) + "/no-such-dir/out";
    EXPECT_EQ(run("--frames 1 --screen '" + nowhere + ".png' " + game).status, 4);
    EXPECT_EQ(run("--frames 1 --wav '" + nowhere + ".wav' " + game).status, 4);
    // A state is written beside the old file and renamed over it: a failed save leaves the old one whole.
    std::string state = std::string(curdir) + "/keep.state";
    ASSERT_EQ(run("--frames 1 --save-state '" + state + "' " + game).status, 0);
    std::string before = read_file(state);
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(read_file(state + ".tmp").empty());
    std::filesystem::create_directory(state + ".tmp");  // the temporary file cannot be created
    EXPECT_EQ(run("--frames 3 --save-state '" + state + "' " + game).status, 4);
    EXPECT_EQ(read_file(state), before);
}

// The frame-counting game runs until it is killed; its battery file must hold a count from that run.
TEST(Runner, BatteryRamSurvivesAKill) {
    std::string home = runner_home();
    std::filesystem::create_directories(home);
    std::string game = std::string(curdir) + "/bat.nes";
    write_file(game, frame_counter_image());
    std::string battery = home + "/state/bat.sramstate";
    std::string runner = runner_path();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("VIMBRA_HOME", home.c_str(), 1);
        if (!freopen("/dev/null", "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(126);
        // Through the shell's exec, so that a cross-build's emulator is the process that gets killed.
        std::string cmd = "exec " + program_command(runner) + " --frames 100000000 '" + game + "'";
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    // Wait for the first flush (a few seconds of play), then pull the plug.
    for (int i = 0; i < 600 && read_file(battery).empty(); i++) usleep(100 * 1000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    std::string file = read_file(battery);
    ASSERT_EQ(file.size(), 8u + 8 + 32772 + 8) << "no whole battery file after the kill";
    EXPECT_EQ(file.substr(8, 4), "SRAM");
    const u8 *ram = reinterpret_cast<const u8 *>(file.data()) + 8 + 8 + 4;
    u32 count = ram[0] | ram[1] << 8 | ram[2] << 16;
    // Written after a whole number of flush intervals: one count per frame, give or take the frame in which
    // the game turns its NMI on (during vertical blank that NMI comes at once).
    EXPECT_GE(count + 1, static_cast<u32>(SRAM_FLUSHFRAMES));
    EXPECT_LE((count + 1) % SRAM_FLUSHFRAMES, 1u) << count;
}
}  // namespace
