// Backend-neutral handling of pointer, button and quit events; each backend feeds its own queue in.
#pragma once
#include "types.hpp"

extern u32 downtime, lastdowntime;

void events_motion(int x, int y, int xrel, int yrel);
void events_button(int down, int x, int y, int button, u32 ticks);
void events_quit();
