// The ROM browser listing a directory of 5,000 image files: both lists filled and sorted, as on entering it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/load.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"

namespace {

void BM_BrowserLists5000Files(benchmark::State &state) {
    log_setstream(nullptr);
    char dir[] = "/tmp/vimbra-browser-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    for (int i = 0; i < 5000; i++) {
        // Mixed case and order, so the sort has work to do.
        std::string name = std::string(dir) + "/" + (i % 3 ? "Game " : "game ") + std::to_string((i * 7919) % 5000) +
                           (i % 2 ? ".nes" : ".NES.gz");
        if (FILE *f = std::fopen(name.c_str(), "w")) std::fclose(f);
    }
    config_defaults();
    std::snprintf(config.rompath, sizeof(config.rompath), "%s/", dir);
    load_t *window = static_cast<load_t *>(std::calloc(1, sizeof(load_t)));
    for (auto _ : state) {
        load_create(window);
        benchmark::DoNotOptimize(window->files.count);
    }
    state.counters["files"] = window->files.count;
    std::free(window);
    std::string cleanup = std::string("rm -rf '") + dir + "'";
    if (std::system(cleanup.c_str()) != 0) state.SkipWithError("cleanup failed");
}
BENCHMARK(BM_BrowserLists5000Files)->Unit(benchmark::kMillisecond);

}  // namespace
