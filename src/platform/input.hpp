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

// Shared by both backends. input_pollkeys runs one pass over the backend's key state (numkeys entries):
// pointer motion while the menu is shown, the simulated button, the quit combination, then the snapshot.
enum { INPUT_MOTION = 1, INPUT_BUTTONDOWN, INPUT_BUTTONUP, INPUT_QUIT };
void input_clearstate();
void input_pollkeys(const u8 *keys, int numkeys);
// Backend: puts one simulated event into its queue for check_events; a full queue drops it.
void input_pushevent(int type, int x, int y, int xrel, int yrel, int button);
