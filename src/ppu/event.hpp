// The per-frame event schedule that steps the CPU and fires the PPU's line events.
#pragma once
#include "types.hpp"

extern i32 ppucycles;
extern i32 lastppucycles;
extern i32 ppuframes;

void ppu_event_init();
void ppu_event_kill();
int ppu_event_frame();  // 0 frame complete, 1 bad opcode
int ppu_event_step();   // one instruction plus the events it reaches
