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
int ppu_event_frame();  // 0 frame complete, 1 bad opcode (the machine's scheduler runs it)
// The scheduler's two calls: the start of a frame (entry 0 and whatever the carry makes due), and a stop of
// the run (the due entries). Both return the frame cycle of the next entry or the frame's end, or 0 when
// the frame ended (its length then taken off `ppucycles`).
u32 ppu_event_begin();
u32 ppu_event_reached();
int ppu_event_step();  // one instruction plus the events it reaches
