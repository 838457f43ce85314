// Headless backend: no display, no audio device; tests and the runner drive keys and events.
#pragma once
#include <vector>

#include "types.hpp"

enum { HL_MOTION = 1, HL_BUTTONDOWN, HL_BUTTONUP, HL_QUIT };

struct headless_event_t {
    int type;
    int x, y;
    int xrel, yrel;
    int button;
};

extern u8 headless_keys[512];  // key state the next input_poll copies, by SDL key number
extern u32 headless_ticks;     // the clock; advances only when set
extern u32 headless_spins;     // turns of the pacing wait's spin (each moves the clock by 1 ms)
// Ends the main loop after this many passes (0: never); lets tests run main() to completion.
extern int headless_quit_after;

void headless_push_event(const headless_event_t &event);  // dropped when the queue is full
u32 headless_getticks();

// The last emulated frame, 256x240: palette indices and their display colours as each line was shown.
const u8 *headless_frame_indices();
const u16 *headless_frame_colours();
const u16 *headless_surface();  // the 320x240 display as last presented
int headless_flips();           // frames presented so far

// Every sample queued for output while a producer is registered (16000 Hz mono), oldest first.
const std::vector<i16> &headless_samples();
void headless_clear_samples();
// Writes them as a 16000 Hz mono 16-bit PCM WAV file; 0 written, 1 failed (logged).
int headless_writewav(const char *path);
