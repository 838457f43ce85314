// Memory viewer window. Everything is peeked: showing $2002 or $4015 must not clear their flags.
#include "gui/memory_viewer.hpp"

#include <cstdio>

#include "cpu/dead6502.hpp"
#include "gui/window.hpp"
#include "machine/nes.hpp"
#include "ppu/io.hpp"

// Lists CPU, PPU or sprite memory in rows of 8 bytes, beginning at the window's start address.
// Scrolling, choosing another source and opening the window end in refill(), which makes the list
// ask refresh_mem() for its rows. There mode 1 rewinds the row counter, and each mode 0 call
// returns the next row until null ends the list. The counter is static and so shared by every list
// that uses refresh_mem(). The captions must keep the order of the MEMSOURCE_ values, which the
// selected index is compared with.
static constexpr const char *sources[] = {"CPU", "PPU", "SPRRAM", nullptr};
static int listed;

// A full page is 20 rows of 8, or 160 bytes, so each limit is the size of the memory less 160:
// 65536 - 160 = 65376, 16384 - 160 = 16224 and 256 - 160 = 96.
int memory_viewer_max(int source) { return source == MEMSOURCE_CPU ? 65376 : source == MEMSOURCE_PPU ? 16224 : 96; }

static u8 peek(int source, int address) {
    switch (source) {
        case MEMSOURCE_CPU:
            return dead6502_peek(static_cast<u32>(address));
        case MEMSOURCE_PPU:
            return ppumem_peek(static_cast<u32>(address));
        default:
            return nes->sprmem[address & 0xFF];
    }
}

const char *refresh_mem(list_t *list, int mode) {
    memory_viewer_t *w = static_cast<memory_viewer_t *>(list->user);
    if (mode == 1) {
        listed = 0;
        return nullptr;
    }
    if (mode == 3) return list_refused;
    if (mode != 0 || listed >= MEMVIEW_ROWS || !nes) return nullptr;
    const int source = w->source.selected;
    const int a = w->start + 8 * listed;
    // Sprite RAM ends at 255: a row must not start past 248.
    if (source == MEMSOURCE_SPRRAM && a >= 249) return nullptr;
    listed++;
    u8 b[8];
    for (int i = 0; i < 8; i++) b[i] = peek(source, (a + i) & 0xFFFF);
    // Static so that the returned pointer outlives the call; the next row overwrites it.
    static char text[64];
    std::snprintf(text, sizeof(text), "$%04X: $%02X $%02X $%02X $%02X-$%02X $%02X $%02X $%02X", a & 0xFFFF, b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7]);
    return text;
}

static void refill(memory_viewer_t *w) { list_event(&w->rows, GUI_EVENT_OPEN, 0); }

static int scroll(void *user, int direction, int amount, int) {
    memory_viewer_t *w = static_cast<memory_viewer_t *>(user);
    const int max = memory_viewer_max(w->source.selected);
    // One step is two rows. From 32, three steps forward give 80, and three steps back give -16,
    // which is then raised to 0.
    w->start += (direction ? 16 : -16) * amount;
    if (w->start < 0) w->start = 0;
    if (w->start > max) w->start = max;
    refill(w);
    w->rows.bar.range = max;
    return w->start;
}

static void changed(void *user, int, int) {
    memory_viewer_t *w = static_cast<memory_viewer_t *>(user);
    // The old address may lie beyond the new source: 4096 is fine for the CPU but far past the
    // sprite limit of 96.
    w->start = 0;
    refill(w);
}

void memory_viewer_create(memory_viewer_t *w) {
    window_header(&w->info, 4, 22, 247, 171, gui_draw_as<memory_viewer_t, memory_viewer_draw>,
                  gui_event_as<memory_viewer_t, memory_viewer_event>);
    button_create(&w->close, "X", 241, 22, nullptr);
    list_create(&w->rows, 7, 35, 240, 122, refresh_mem);
    // refresh_mem() and scroll() find the window only through these pointers, so they must be set
    // before the first refill.
    w->rows.user = w;
    w->rows.bar.callback = scroll;
    w->rows.bar.user = w;
    radiogroup_create(&w->source, 7, 160, "Memory Source", 0, sources, changed);
    w->source.user = w;
    w->start = 0;
    w->visible = 0;
}

int memory_viewer_event(memory_viewer_t *w, int code, u32 parameter) {
    if (!window_wants(&w->info, w->visible, code, parameter)) return 0;
    switch (code) {
        case GUI_EVENT_CLICK:
        case GUI_EVENT_MOTION:
            button_event(&w->close, code, parameter);
            list_event(&w->rows, code, parameter);
            radiogroup_event(&w->source, code, parameter);
            return 1;
        case GUI_EVENT_OPEN:
            refill(w);
            return 1;
        case GUI_EVENT_RELEASE:
            return window_release(&w->close, &w->visible, 1, parameter);
        default:
            return 0;
    }
}

void memory_viewer_draw(memory_viewer_t *w) {
    if (!w->visible) return;
    window_drawframe(&w->info, "Memory Viewer", 1);
    button_draw(&w->close);
    list_draw(&w->rows);
    radiogroup_draw(&w->source);
}
