// The per-frame event schedule that steps the CPU and fires the PPU's line events.
#pragma once
#include <array>

#include "types.hpp"

constexpr i32 PPU_FRAMECYCLES = 262 * 341;  // 89342
constexpr int PPU_EVENTS = 488;             // 486 events, the marker at 89341 and the terminator

struct ppu_event_t {
    i32 cycle;  // frame cycle; -1 ends the table
    void (*handler)();
};

extern const std::array<ppu_event_t, PPU_EVENTS> ppu_events;  // the schedule, for tests and the debugger
extern i32 ppucycles;
extern i32 lastppucycles;
extern i32 ppuframes;

void ppu_event_init();
void ppu_event_kill();
int ppu_event_frame();  // 0 frame complete, 1 bad opcode
int ppu_event_step();   // one instruction plus the events it reaches
