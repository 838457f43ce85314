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
// Ends the main loop after this many passes (0: never); lets tests run main() to completion.
extern int headless_quit_after;

void headless_push_event(const headless_event_t &event);  // dropped when the queue is full
u32 headless_getticks();

// Every sample queued for output while a producer is registered (16000 Hz mono), oldest first.
const std::vector<i16> &headless_samples();
void headless_clear_samples();
