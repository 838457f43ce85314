// Headless sound output: no device; every queued sample is kept for the tests and the runner.
#include "platform/sound.hpp"

#include <cstdio>
#include <vector>

#include "platform/headless/headless.hpp"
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

static void put_le(std::vector<u8> &out, u32 value, int bytes) {
    for (int i = 0; i < bytes; i++) out.push_back(static_cast<u8>(value >> (8 * i)));
}

// Written in pieces, so a long run's samples are not held twice.
int headless_writewav(const char *path) {
    const u32 databytes = static_cast<u32>(samples.size() * 2);
    std::vector<u8> out;
    out.reserve(8192);
    for (char c : {'R', 'I', 'F', 'F'}) out.push_back(static_cast<u8>(c));
    put_le(out, 36 + databytes, 4);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) out.push_back(static_cast<u8>(c));
    put_le(out, 16, 4);         // format chunk size
    put_le(out, 1, 2);          // PCM
    put_le(out, 1, 2);          // mono
    put_le(out, 16000, 4);      // sample rate
    put_le(out, 16000 * 2, 4);  // bytes per second
    put_le(out, 2, 2);          // block align
    put_le(out, 16, 2);         // bits per sample
    for (char c : {'d', 'a', 't', 'a'}) out.push_back(static_cast<u8>(c));
    put_le(out, databytes, 4);
    std::FILE *f = std::fopen(path, "wb");
    if (!f) {
        log_message("sound: unable to write '%s'\n", path);
        return 1;
    }
    bool ok = true;
    for (size_t i = 0; ok && i <= samples.size(); i++) {
        if (i < samples.size()) put_le(out, static_cast<u16>(samples[i]), 2);
        if (out.size() >= 8192 || i == samples.size()) {
            ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
            out.clear();
        }
    }
    ok = std::fclose(f) == 0 && ok;
    if (!ok) log_message("sound: unable to write '%s'\n", path);
    return ok ? 0 : 1;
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
