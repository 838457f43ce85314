// Every input a fuzzer once found troublesome stays here, run through the same entry points.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/fuzz_entries.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;

// Replays the stored files of a target's corpus directory through its entry point, one test per
// target; the entry's return value is dropped, so it cannot fail a test.
static void run_corpus(const char *target, int (*entry)(const u8 *, size_t)) {
    fs::path dir = fs::path(VIMBRA_SOURCE) / "tests/fuzz/corpus" / target;
    // A target with no corpus directory passes without running anything; directory_iterator would
    // throw on the missing path.
    if (!fs::exists(dir)) return;
    for (const auto &e : fs::directory_iterator(dir)) {
        std::string data = read_file(e.path().string());
        SCOPED_TRACE(e.path().string());
        entry(reinterpret_cast<const u8 *>(data.data()), data.size());
    }
}

TEST(FuzzRegressions, Rom) { run_corpus("rom", fuzz_rom); }
TEST(FuzzRegressions, State) { run_corpus("state", fuzz_state); }
TEST(FuzzRegressions, Config) { run_corpus("config", fuzz_config); }
TEST(FuzzRegressions, Run) { run_corpus("run", fuzz_run); }
