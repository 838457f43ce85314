// The frame loop: one CPU instruction at a time, three PPU cycles per CPU cycle, and after each
// instruction every due entry of a pre-sorted table of frame cycles. Lines are drawn whole at cycle 256.
#include "ppu/event.hpp"

#include <array>

#include "cart/mapper_ines.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"
#include "machine/scheduler.hpp"
#include "platform/video.hpp"
#include "ppu/draw.hpp"

i32 ppucycles, lastppucycles, ppuframes;

static int curevent;
static i32 scanline20_deadcycle;
static i32 nmilock;
static bool skipdecided;  // a $2001 write late in the pre-render line has already decided the skip
static void event_0() {
    scanline20_deadcycle = 0;
    skipdecided = false;
    if (nes->vblankskip == 0) nes->status |= 0x80;
    nes->vblankskip = 0;
}

static void event_2() { nmilock = nes->nmienable; }

// The NMI's edge, a few cycles after the flag as reads see it. The CPU looks at its NMI input before an
// instruction's last cycle: an edge that came before that is taken right after the instruction, a later one
// only after the next instruction. A $2000 write after cycle 2 changes nothing for this frame.
constexpr i32 NMI_EDGE = 10;
constexpr i32 NMI_SEEN = 4;  // PPU cycles from the edge to the end of the instruction that takes it at once
static void event_nmi() {
    if (!nmilock) return;
    if (ppucycles - NMI_EDGE >= NMI_SEEN)
        dead6502_nmi();
    else
        dead6502_nmi_next();
}

constexpr u32 SPRITE_FLAGS_CLEAR = 3;  // PPU cycles from the entry below to the access that sees the clear
static void event_6820() {
    nes->scanline = -1;
    nes->status = 0;
}

static void event_7076() {
    if (nes->control1 & 0x18) nes->scroll = nes->scrolltemp;
}

// Odd frames with the background on skip one cycle at the end of the pre-render line. Frame cycles count
// from where a read at an instruction's start first sees the vertical-blank flag, and the access itself
// comes up to a few cycles later, so a $2001 write decides the skip when its access is before cycle 7166,
// five cycles past the line's count here. The entry for the line's end sits there; a write after it in the
// instruction that crosses it is caught by ppu_event_bgwrite.
constexpr i32 SKIP_DECIDED = 21 * 341 + 5;
static void decide_skip() { scanline20_deadcycle = ((nes->control1 & 0x08) && (ppuframes & 1)) ? 1 : 0; }

static void event_7166() {
    if (!skipdecided) decide_skip();
    ppu_getsprites();
    nes->scanline++;
    // The vertical-blank lines and the pre-render line reach the board as one burst of full lines.
    if (nes->mapper && nes->mapper->line)
        for (int line = 0; line <= 20; line++) nes->mapper->line(line, 341);
    lastppucycles = ppucycles;
}

// The line is drawn whole with the registers as they stand at its cycle 256; then, as the hardware's
// fetches do, the vertical position moves on (cycle 256) and the horizontal one is reloaded from the
// temporary address (cycle 257) for the next line: a horizontal scroll written before cycle 257 of line N
// shows from line N+1, as on the console.
static bool drawnearly;       // the line was drawn at an access in its second half, before its cycle 256
static u32 hitat;             // the frame cycle from which a sprite-0 hit found early shows, 0: none waiting
constexpr u32 HIT_DELAY = 2;  // PPU cycles from pixel x's cycle x to a $2002 read that sees its hit
static void drawline() {
    ppu_drawline(screenline);
    video_updateline(nes->scanline, screenline + 8);
}

static void event_line_256() {
    if (!drawnearly) drawline();
    if (hitat) nes->status |= 0x40;
    hitat = 0;
    drawnearly = false;
    if (nes->control1 & 0x18) {
        u32 v = nes->scroll;
        if ((v & 0x7000) != 0x7000) {
            v += 0x1000;
        } else {
            v &= ~0x7000u;
            u32 y = (v >> 5) & 31;
            if (y == 29) {
                y = 0;
                v ^= 0x0800;
            } else if (y == 31) {
                y = 0;
            } else {
                y++;
            }
            v = (v & ~0x03E0u) | (y << 5);
        }
        nes->scroll = (v & ~0x041Fu) | (nes->scrolltemp & 0x041F);
    }
}

static void event_line_340() {
    // Rendering leaves the sprite-memory address at 0 after the sprite fetches of every line.
    if (nes->control1 & 0x18) {
        nes->spraddr = 0;
        ppu_busrendered();
    }
    if (nes->control1 & 0x10) ppu_getsprites();
    if (nes->mapper && nes->mapper->line) nes->mapper->line(nes->scanline + 21, ppucycles - lastppucycles);
    lastppucycles = ppucycles;
    nes->scanline++;
}

static void event_89341() {}

static constexpr std::array<ppu_event_t, PPU_EVENTS> make_events() {
    std::array<ppu_event_t, PPU_EVENTS> e{};
    e[0] = {0, event_0};
    e[1] = {2, event_2};
    e[2] = {NMI_EDGE, event_nmi};
    e[3] = {20 * 341, event_6820};
    e[4] = {20 * 341 + 256, event_7076};
    e[5] = {SKIP_DECIDED, event_7166};
    for (int k = 0; k < 240; k++) {
        e[6 + 2 * k] = {(21 + k) * 341 + 256, event_line_256};
        e[7 + 2 * k] = {(21 + k) * 341 + 340, event_line_340};
    }
    e[486] = {261 * 341 + 340, event_89341};
    e[487] = {-1, nullptr};
    return e;
}
static constexpr auto events = make_events();
static_assert(events[6].cycle == 7417 && events[7].cycle == 7501 && events[485].cycle == 89000);
static_assert(events[486].cycle == PPU_FRAMECYCLES - 1);

extern const std::array<ppu_event_t, PPU_EVENTS> ppu_events = events;

void ppu_event_init() {
    curevent = 0;
    ppucycles = 0;
    ppuframes = 0;
    scanline20_deadcycle = 0;
}

void ppu_event_kill() {}

// Unsigned, so the terminator (cycle -1) is never due; the dead cycle moves every later entry one earlier.
static inline void perform_due() {
    while (static_cast<u32>(ppucycles) >=
           static_cast<u32>(events[curevent].cycle) - static_cast<u32>(scanline20_deadcycle))
        events[curevent++].handler();
}

// Adds the cycles of one step; false on an unimplemented opcode (the counter is left negative).
static inline bool run_step() {
    u32 n = dead6502_step();
    ppucycles = static_cast<i32>(static_cast<u32>(ppucycles) + 3u * n);
    return ppucycles >= 0;
}

// The next frame cycle at which the loop has something to do: the next entry of the table or the frame's end.
static inline u32 next_due() {
    u32 entry = static_cast<u32>(events[curevent].cycle) - static_cast<u32>(scanline20_deadcycle);
    u32 end = static_cast<u32>(PPU_FRAMECYCLES - scanline20_deadcycle);
    return entry < end ? entry : end;
}

// Fires what is due; returns the next frame cycle at which the steps stop, or 0 at the frame's end. Between
// steps nothing but the steps themselves moves the counter, and the table and the dead cycle change only
// in handlers, so one comparison per step decides whether anything is due.
u32 ppu_event_reached() {
    perform_due();
    const i32 length = PPU_FRAMECYCLES - scanline20_deadcycle;
    if (ppucycles >= length) {
        ppucycles -= length;
        ppuframes++;
        return 0;
    }
    return next_due();
}

u32 ppu_event_begin() {
    // A carry is at most a few instructions. A bad opcode leaves the counter negative and a damaged state
    // can restore any number; either would fire the whole table at once, so such a frame starts at cycle 0.
    if (ppucycles < 0 || ppucycles >= PPU_FRAMECYCLES) ppucycles = 0;
    curevent = 0;
    drawnearly = false;
    hitat = 0;
    events[curevent++].handler();
    return ppu_event_reached();
}

u64 ppu_linestart(int line) {
    return sched_framestart() + static_cast<u32>(line * 341 - (line > 20 ? scanline20_deadcycle : 0));
}

int ppu_event_frame() { return sched_frame(); }

// The frame cycle of a register access in progress: its instruction's start plus the cycles before the
// access, which comes on the instruction's last cycle.
static u32 access_cycle() {
    const int ran = dead6502_getcycles();
    return static_cast<u32>(ppucycles) + 3u * static_cast<u32>(ran > 0 ? ran - 1 : 0);
}

void ppu_event_bgwrite() {
    if (curevent != 5 || skipdecided) return;
    if (access_cycle() >= static_cast<u32>(SKIP_DECIDED)) {
        decide_skip();
        skipdecided = true;
    }
}

// The flag's clear at the end of vertical blank is performed after the instruction that crosses it; an NMI
// enabled by a write less than a PPU cycle before that clear is too short for the CPU to see.
bool ppu_event_vblankending() {
    return curevent == 3 && static_cast<u32>(ppucycles) + 1u >= static_cast<u32>(events[3].cycle);
}

// Register accesses run inside an instruction, but the table is performed after it: an access past an
// entry's cycle (a line's draw at 256, its sprites and board hook at 340) first performs the entry, so a
// split written in the horizontal blank never reaches the line already shown. Only the lines' entries:
// the vertical blank's flag and NMI keep the instruction-boundary timing their tests were measured with.
void ppu_event_catchup() {
    if (curevent < 6) return;
    const u32 at = access_cycle();
    while (at >= static_cast<u32>(events[curevent].cycle) - static_cast<u32>(scanline20_deadcycle))
        events[curevent++].handler();
    // A write in the second half of a line shows on the console over less than half of it: the line is
    // drawn as it stood, and the write counts from the next one. The vertical step at 256 still follows.
    if (!drawnearly && events[curevent].handler == event_line_256 &&
        at + 128 >= static_cast<u32>(events[curevent].cycle) - static_cast<u32>(scanline20_deadcycle)) {
        drawline();
        drawnearly = true;
    }
}

// A $2002 read on a line where sprite 0 may hit, at or past the sprite's first pixel: the line is drawn
// now, as for a write in its second half, and a hit it finds shows from its pixel's cycle, not from the
// line's end (a split timed from the hit would otherwise come most of a line late).

void ppu_event_status() {
    const u32 at = access_cycle();
    // The sprite flags clear with the vertical blank's end, which the table performs only after the
    // instruction: a read whose access comes after it sees them clear already.
    if (curevent == 3 && at >= static_cast<u32>(events[3].cycle) + SPRITE_FLAGS_CLEAR) nes->status &= 0x9F;
    if (curevent < 6) return;
    if (hitat) {
        if (at >= hitat) {
            nes->status |= 0x40;
            hitat = 0;
        }
        return;
    }
    if (drawnearly || events[curevent].handler != event_line_256) return;
    if ((nes->control1 & 0x18) != 0x18 || (nes->status & 0x40)) return;
    const int top = nes->sprmem[0] + 1, height = (nes->control0 & 0x20) ? 16 : 8;
    if (nes->scanline < top || nes->scanline >= top + height) return;
    const u32 linestart = static_cast<u32>(events[curevent].cycle - 256 - scanline20_deadcycle);
    if (at < linestart + nes->sprmem[3] + HIT_DELAY) return;
    drawline();
    drawnearly = true;
    if ((nes->status & 0x40) && at < linestart + static_cast<u32>(ppu_hitx) + HIT_DELAY) {
        nes->status &= static_cast<u8>(~0x40);
        hitat = linestart + static_cast<u32>(ppu_hitx) + HIT_DELAY;
    }
}

int ppu_event_step() {
    if (!run_step()) return 1;
    perform_due();
    u32 ended = 0;
    for (i32 length; ppucycles >= (length = PPU_FRAMECYCLES - scanline20_deadcycle);) {
        ppucycles -= length;
        ended += static_cast<u32>(length);
        ppuframes++;
        // The next frame starts over at entry 0, so stepping keeps vertical blank and NMI coming. Entry 0
        // runs first, as at a frame's begin: it takes the last frame's dead cycle back, which would
        // otherwise put every entry of this frame out of reach.
        curevent = 0;
        drawnearly = false;
        hitat = 0;
        events[curevent++].handler();
        perform_due();
    }
    sched_catchup(ended);
    return 0;
}
