// Placeholder until the event schedule lands.
#include "ppu/event.hpp"

i32 ppucycles, lastppucycles, ppuframes;

void ppu_event_init() { ppucycles = lastppucycles = ppuframes = 0; }
void ppu_event_kill() {}
int ppu_event_frame() { return 0; }
int ppu_event_step() { return 0; }
