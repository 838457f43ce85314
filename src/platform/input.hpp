// Key snapshot, simulated pointer and input polling.
#pragma once
#include "types.hpp"

constexpr int JOYKEYS = 370;
extern u8 joykeys[JOYKEYS];
extern int joyx, joyy;
extern u8 joyzap;

// Key numbers come from a hand-edited configuration: anything outside the snapshot reads as not held.
inline bool joykey(int key) { return key >= 0 && key < JOYKEYS && joykeys[key] != 0; }

void input_init();
void input_kill();
void input_poll();
