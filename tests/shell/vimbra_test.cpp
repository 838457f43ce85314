/*
 * Runs the whole program from start to shutdown inside the test process and judges it by what it
 * leaves behind: the log, the configuration file and the directories. run_main turns a list of
 * strings into an argv for vimbra_main, and expect_in_order checks the sequence of log messages.
 * headless_quit_after has to be set before a start that enters the main loop, so that the call
 * returns. The SDL program is the exception: it is launched as a child process and judged by its
 * exit status and output.
 */
#include "shell/vimbra.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless.hpp"
#include "shell/config.hpp"
#include "test_support.hpp"

namespace {
// The list is taken by value, so the program gets writable strings that live until vimbra_main
// returns.
int run_main(std::vector<std::string> args) {
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    // The closing null pointer follows the C convention for argv and is not counted: argc comes
    // from args, not argv.
    argv.push_back(nullptr);
    return vimbra_main(static_cast<int>(args.size()), argv.data());
}

// Every expected line appears in the log, in this order (other lines may come between).
void expect_in_order(const std::string &log, const std::vector<std::string> &lines) {
    // The search position moves past each match, so a line listed twice must also be logged twice.
    // The shutdown list relies on this for "saving config" and "unloadrom: unloading rom".
    size_t at = 0;
    for (const std::string &line : lines) {
        // The added newline ties a match to the end of a log line, while text in front of it is
        // allowed.
        size_t found = log.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\nlog:\n" << log;
        at = found + line.size() + 1;
    }
}
}  // namespace

TEST(Main, StartupAndShutdownWithoutImage) {
    std::string home = curdir;
    headless_quit_after = 3;
    EXPECT_EQ(run_main({"vimbra"}), 0);
    // Reset at once, because this is a global that the next test would otherwise inherit.
    headless_quit_after = 0;
    std::string log = read_file(home + "/vimbra.log");
    std::string cfg = home + "/vimbra.cfg";
    // The configuration is saved once after start-up and again during shutdown. The failed open
    // near the top is normal for a first start and must not stop the program.
    expect_in_order(log, {
                             "inited system, file and log ok",
                             "argv0 = 'vimbra'",
                             "initing filesystem",
                             "error: cannot open config file '" + cfg + "'",
                             "inited config",
                             "initing gui",
                             "inited video",
                             "inited input",
                             "initing sound",
                             "init done, saving config",
                             "saving config (" + cfg + ")...",
                             "device 0 set to type 1",
                             "device 1 set to type 0",
                             "expansion device set to type 0",
                             "failed to load bios 'genie.rom.gz'",
                             "failed to load bios 'disksys.rom.gz'",
                             // Our disk BIOS, like the NSF player, is copied in from beside the program.
                             "found 'hle_fds.bin'",
                             "found 'nsf_bios.bin'",
                             "trying to load rom passed as parameter",
                             "everything initialized ok, beginning main loop",
                             "exiting...",
                             "unloadrom: unloading rom",
                             "killing nes",
                             "freeing screen buffer",
                             "killing system",
                             "saving config (" + cfg + ")...",
                             "unloadrom: unloading rom",
                             "killing gui2...",
                             "killing sound...",
                             "killing input...",
                             "killing video...",
                             "killing logger...",
                         });
    // After the logger stops, messages reach standard output only.
    EXPECT_EQ(log.find("killing system dependent stuff"), std::string::npos);
    // The save during the run must have left a gzip file, whose first byte is 0x1F.
    std::string raw = read_file(cfg);
    ASSERT_GE(raw.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0x1F);
    struct stat st;
    EXPECT_EQ(stat((home + "/state").c_str(), &st), -1);  // no configuration was read, so none created
}

TEST(Main, SecondStartReadsTheConfigurationAndCreatesDirectories) {
    std::string home = curdir;
    headless_quit_after = 2;
    // This first run exists to leave a configuration file behind; the directories are created only
    // on a start that reads one.
    run_main({"vimbra"});
    // Set again before the second start, so the test does not depend on what the first run left in
    // it.
    headless_quit_after = 2;
    run_main({"vimbra", "--windowed", "missing1.nes", "missing2.nes"});
    headless_quit_after = 0;
    std::string log = read_file(home + "/vimbra.log");
    // The first run did log this message, so its absence also shows that the second start began a
    // new log.
    EXPECT_EQ(log.find("cannot open config file"), std::string::npos);
    // The image does not exist. A failed load is logged, and the program still runs on to a normal
    // end.
    expect_in_order(log, {"creating directories", "loadrom: loading rom 'missing2.nes'",
                          "loadrom: error loading rom 'missing2.nes'"});
    EXPECT_EQ(log.find("missing1.nes"), std::string::npos);  // only the last path is loaded
    // The switch given on the command line ends up in the same global the configuration file
    // fills.
    EXPECT_EQ(config.windowed, 1);
    struct stat st;
    EXPECT_EQ(stat((home + "/state").c_str(), &st), 0);
    EXPECT_EQ(stat((home + "/shots").c_str(), &st), 0);
}

TEST(Main, MappersListsBoardsWithoutTouchingTheDataDirectory) {
    // A directory that does not exist yet, so the stat at the end can tell whether the program
    // created it.
    std::string home = std::string(curdir) + "/not-yet";
    setenv("VIMBRA_HOME", home.c_str(), 1);
    testing::internal::CaptureStdout();
    // The switch takes effect even after an image name, and the call returns without
    // headless_quit_after being set.
    EXPECT_EQ(run_main({"vimbra", "game.nes", "--mappers"}), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("supported ines mappers: 0"), std::string::npos);
    EXPECT_NE(out.find("\nsupported unif mappers:\n"), std::string::npos);
    struct stat st;
    EXPECT_EQ(stat(home.c_str(), &st), -1);
}

// The SDL program, when the test build has it: without SDL there is nothing to run, and the launcher must see it.
TEST(Main, SdlStartFailureSaysWhyAndFails) {
    std::filesystem::path program = std::filesystem::canonical("/proc/self/exe").parent_path() / "vimbra";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "built without the SDL program";
    // Naming a video driver that does not exist makes SDL fail on any machine, with or without a
    // display. Standard error is folded into the pipe, so the message is caught wherever it is
    // printed.
    std::string cmd = "SDL_VIDEODRIVER=no-such-driver VIMBRA_HOME='" + std::string(curdir) + "' " +
                      program_command(program.string()) + " 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    // pclose returns a wait status, so WIFEXITED must hold before WEXITSTATUS means anything.
    int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_NE(WEXITSTATUS(status), 0) << out;
    // A nonzero status alone would also fit a shell that could not start the program; the message
    // ties the failure to SDL.
    EXPECT_NE(out.find("error: sdl init failed: "), std::string::npos) << out;
}
