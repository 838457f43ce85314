// Tracer window.
#include "gui/tracer.hpp"

#include <cstdio>

#include "cpu/dead6502_disasm.hpp"
#include "gui/window.hpp"
#include "machine/nes.hpp"
#include "ppu/event.hpp"

// Shows the processor at work by rebuilding its whole content on demand. Opening, scrolling and
// stepping each set or keep the start address and then call refill, which makes the list ask
// refresh_disasm for rows; the mode 1 call of that pass also rewrites the register lines. The two
// variables here carry the decoding position and the row count from one mode 0 call to the next.
// Filling the list or stepping needs a machine, which tracer_event checks for beforehand.
static int address, listed;

// Formats one integer into line i, so the format must hold exactly one integer conversion.
static void setline(tracer_t *w, int i, const char *format, int value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    text_set(&w->lines[i], text);
}

static void registers(tracer_t *w) {
    const dead6502data_t &c = nes->cpu;
    char text[64];
    text_set(&w->lines[0], "CPU Registers");
    std::snprintf(text, sizeof(text), " A $%02X   S $%02X", c.a, c.s);
    text_set(&w->lines[1], text);
    std::snprintf(text, sizeof(text), " X $%02X   F $%02X", c.x, c.p);
    text_set(&w->lines[2], text);
    setline(w, 3, " Y $%02X", c.y);
    setline(w, 4, " PC $%04X", c.pc);
    text_set(&w->lines[5], " ");
    text_set(&w->lines[6], "PPU Registers");
    setline(w, 7, " Control 0   $%02X", nes->control0);
    setline(w, 8, " Control 1   $%02X", nes->control1);
    setline(w, 9, " Status      $%02X", nes->status);
    setline(w, 10, " Scroll X    $%02X", nes->scrollx);
    setline(w, 11, " Scroll      $%04X", static_cast<int>(nes->scroll));
    setline(w, 12, " Scroll Temp $%04X", static_cast<int>(nes->scrolltemp));
    setline(w, 13, " SPRRAM Addr $%02X", nes->spraddr);
    setline(w, 14, " Read Buffer $%02X", nes->readbuf);
    setline(w, 15, " Read Latch  $%02X", nes->readlatch);
    setline(w, 16, " Cycles   %d", ppucycles);
    setline(w, 17, " Frames   %d", ppuframes);
}

const char *refresh_disasm(list_t *list, int mode) {
    tracer_t *w = static_cast<tracer_t *>(list->user);
    if (mode == 1) {
        listed = 0;
        registers(w);
        // The start may be negative after a step near address 0: with the program counter at $0005
        // it is -15, which the mask turns into $FFF1.
        address = w->start & 0xFFFF;
        return nullptr;
    }
    // No second stage: it would clear the highlighted line.
    if (mode == 3) return list_refused;
    // The row limit is what ends the listing, since decoding itself has no natural end.
    if (mode != 0 || listed >= TRACER_ROWS) return nullptr;
    static char text[64];
    char line[40];
    const int here = address;
    // The decoder returns the address of the following instruction, which the next call starts
    // from; a three-byte instruction at $8000 leaves $8003.
    address = dead6502_disassembleopcode(line, static_cast<u32>(here));
    // The count is used as the index of the row this call supplies, so it must be read before the
    // row is added. A listing scrolled away from the program counter selects nothing here.
    if (here == nes->cpu.pc) list->selected = list->count;
    listed++;
    std::snprintf(text, sizeof(text), "$%04X: %s", here, line);
    return text;
}

static void refill(tracer_t *w) { list_event(&w->disasm, GUI_EVENT_OPEN, 0); }

static int scroll(void *user, int direction, int amount, int) {
    tracer_t *w = static_cast<tracer_t *>(user);
    // An arrow moves 4 bytes, the wheel 12 and a page 80. The steps are in bytes, not
    // instructions, so a listing may begin in the middle of one.
    w->start += (direction ? 4 : -4) * amount;
    if (w->start < 0) w->start = 0;
    // The highest start is 65512 ($FFE8), 24 bytes before the end of the address space.
    if (w->start > 65511) w->start = 65512;
    refill(w);
    w->disasm.bar.range = 65512;
    return w->start;
}

// Stops at the first step that reports a nonzero result and returns it. The listing is refreshed
// in either case, so the window shows where the processor stopped.
int tracer_step(tracer_t *w, int steps) {
    int bad = 0;
    for (int i = 0; i < steps && !bad; i++) bad = ppu_event_step();
    w->start = nes->cpu.pc - 20;
    refill(w);
    return bad;
}

void tracer_create(tracer_t *w) {
    window_header(&w->info, 6, 20, 242, 192, gui_draw_as<tracer_t, tracer_draw>, gui_event_as<tracer_t, tracer_event>);
    button_create(&w->close, "X", 238, 20, nullptr);
    list_create(&w->disasm, 9, 33, 124, 176, refresh_disasm);
    // The window is handed over twice because refresh_disasm finds it through the list, while
    // scroll gets it from the bar.
    w->disasm.user = w;
    w->disasm.bar.callback = scroll;
    w->disasm.bar.user = w;
    for (int i = 0; i < TRACER_LINES; i++) text_create(&w->lines[i], 137, 33 + 8 * i, "");
    button_create(&w->step, "Step", 137, 183, nullptr);
    button_create(&w->stepline, "Step Line", 137, 195, nullptr);
    w->start = 0x8000;
    w->visible = 0;
}

int tracer_event(tracer_t *w, int code, u32 parameter) {
    if (!window_wants(&w->info, w->visible, code, parameter)) return 0;
    switch (code) {
        case GUI_EVENT_CLICK:
        case GUI_EVENT_MOTION:
            button_event(&w->close, code, parameter);
            button_event(&w->step, code, parameter);
            button_event(&w->stepline, code, parameter);
            list_event(&w->disasm, code, parameter);
            return 1;
        case GUI_EVENT_OPEN:
            // Without a loaded ROM the event still counts as taken, but the registers and the
            // listing stay as they were.
            if (nes && nes->rom) refill(w);
            return 1;
        case GUI_EVENT_RELEASE:
            // The closing button goes first: once it hides the window, the same release cannot
            // also step the machine.
            if (window_release(&w->close, &w->visible, 1, parameter)) return 1;
            if (!nes || !nes->rom) return 0;
            if (button_event(&w->step, code, parameter) > 0) tracer_step(w, 1);
            if (button_event(&w->stepline, code, parameter) > 0) tracer_step(w, TRACER_STEPLINE);
            return 1;
        default:
            return 0;
    }
}

void tracer_draw(tracer_t *w) {
    if (!w->visible) return;
    window_drawframe(&w->info, "Tracer", 1);
    button_draw(&w->close);
    w->disasm.bar.range = 65536;
    list_draw(&w->disasm);
    for (text_t &t : w->lines) text_draw(&t);
    button_draw(&w->step);
    button_draw(&w->stepline);
}
