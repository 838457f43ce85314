// Headless sound output: no device; every queued sample is kept for the tests and the runner.
#include <vector>

#include "platform/headless/headless.hpp"
#include "platform/sound.hpp"
#include "shell/log.hpp"

// Ten minutes of emulated sound; a longer run keeps its first ten minutes.
static constexpr size_t MAXSAMPLES = 16000u * 600u;
static std::vector<i16> samples;
static bool overflowed;

const std::vector<i16> &headless_samples() { return samples; }

void headless_clear_samples() {
    samples.clear();
    overflowed = false;
}

void sound_init() { sound_setcallback(nullptr); }
void sound_kill() {}
void sound_pause() {}
void sound_play() {}
void sound_update() {}

void sound_deliver(const i16 *data, int count) {
    size_t room = MAXSAMPLES - samples.size();
    size_t n = static_cast<size_t>(count);
    if (n > room) {
        if (!overflowed) log_message("sound: sample store full, later samples dropped\n");
        overflowed = true;
        n = room;
    }
    samples.insert(samples.end(), data, data + n);
}
