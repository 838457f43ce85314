// vimbra-headless: runs an image for a number of frames without display or pacing and reports on it.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "types.hpp"

struct runner_press_t {
    int first, last;  // frames, inclusive
    int buttons;      // bit n: joypad key slot n (A B Select Start Up Down Left Right); bit 8 the disk flip key
};

struct runner_peek_t {
    u32 address;
    u32 length;
};

struct runner_options_t {
    int frames = 60;
    std::vector<runner_press_t> presses;
    bool text = false, hash = false, bench = false;
    std::string screen;
    std::string wav;
    std::string loadstate, savestate;  // machine state files read before the first frame / written after the run
    std::vector<runner_peek_t> peeks;
    int soundfrom = -1, soundto = -1;  // --sound FROM-TO: measure the samples of these frames
    std::string image;
};

// 0 when the arguments make sense; the message names the first one that does not.
int runner_parse(int argc, char **argv, runner_options_t &options, std::string &error);
int runner_buttons(const runner_options_t &options, int frame);  // buttons held during a frame
u64 runner_hash(const u8 *data, size_t size);                    // 64-bit FNV-1a
std::string runner_text(const u8 *nametable);                    // 30 lines of 32 characters
int runner_writepng(const char *path, const u16 *colours);       // 256x240 RGB565; 0 written
int runner_main(int argc, char **argv);

struct runner_sound_t {
    double rms;  // about the mean, in sample units
    double hz;   // the dominant frequency, 0 when the span is too short
};
runner_sound_t runner_soundstats(const i16 *samples, size_t count, double rate);
