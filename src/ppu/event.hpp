// The per-frame event schedule that steps the CPU and fires the PPU's line events.
#pragma once
#include <array>

#include "machine/nes.hpp"
#include "ppu/io.hpp"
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
int ppu_event_step();           // one instruction plus the events it reaches
void ppu_event_catchup();       // from a register access: performs the entries the access has passed
void ppu_event_status();        // from a $2002 read: draws a line early where sprite 0 may hit before the access
void ppu_event_bgwrite();       // from a $2001 write, before it: the odd frame's skip may be decided already
bool ppu_event_vblankending();  // the end of vertical blank is less than a PPU cycle away (a $2000 write)

// Rendering raises PPU address line 12 once a line when the sprite and the background fetches use different
// pattern tables. Boards that count the rises get them through their line hook at cycle 340; one that must
// act at the rise itself (an IRQ) asks for the line still to come and the cycle within it.
// The line's PPU cycle of the rise under the current $2000/$2001, or -1: none. The sprite fetches (cycles
// 257-320) come before the next line's first background tiles (321-336); 8x16 sprites fetch from $1000 for
// every empty slot, so they count as the upper table.
inline i32 ppu_a12_rise() {
    if (!(nes->control1 & 0x18)) return -1;
    const bool sprites_high = (nes->control0 & 0x28) != 0;
    const bool background_high = (nes->control0 & 0x10) != 0;
    if (sprites_high == background_high) return -1;
    return sprites_high ? 260 : 324;
}
// The pre-render line's first background pattern fetch (cycle 4 here, as 260 and 324 above) raises A12
// once more when the background uses the upper table and the bus sat below $1000 through vertical blank;
// -1: no such rise this frame.
inline i32 ppu_a12_firstrise() {
    if (!(nes->control1 & 0x18) || !(nes->control0 & 0x10) || !ppu_busbelow1000()) return -1;
    return 4;
}
u64 ppu_linestart(int line);  // PPU cycle from the machine's start of board line 20-260 of this frame
