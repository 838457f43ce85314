// ROM information window.
#include "gui/rom_info.hpp"

#include <cstdio>

#include "cart/rom.hpp"
#include "gui/window.hpp"
#include "machine/nes.hpp"

// Turns the loaded image's record into label and value lines. The lines are filled on
// GUI_EVENT_OPEN, and drawing paints the stored text without looking at the ROM again. The layout
// depends on the mapper, with separate forms for NSF_MAPPER, for mapper 20 with its disk sides,
// and for the rest. Mirroring values other than 0 and 1 read as "Four Screen".
static const char *mirroring(int m) { return m == 0 ? "Horizontal" : m == 1 ? "Vertical" : "Four Screen"; }

// Names are cut to 30 characters, so a line stays inside the window.
static void name(text_t *t, const char *s) {
    char cut[31];
    std::snprintf(cut, sizeof(cut), "%s", s);
    text_set(t, cut);
}

static void kb(text_t *t, u32 bytes) {
    char s[32];
    // Whole kilobytes, rounded down: 40960 bytes show as 40 kb, 512 as 0 kb.
    std::snprintf(s, sizeof(s), "%d kb", static_cast<int>(bytes / 1024));
    text_set(t, s);
}

static void fill(rom_info_t *w) {
    // The layouts use different numbers of lines, so text from an earlier image would otherwise
    // remain below a shorter one.
    for (int i = 0; i < ROM_INFO_LINES; i++) {
        text_set(&w->labels[i], "");
        text_set(&w->values[i], "");
    }
    // Covers both no machine and a machine without a ROM.
    const rom_t *r = nes ? nes->rom : nullptr;
    if (!r) {
        text_set(&w->labels[0], "No ROM loaded.");
        return;
    }
    auto label = [&](int i, const char *s) { text_set(&w->labels[i], s); };
    char s[64];
    if (r->mapper == NSF_MAPPER) {
        label(0, "File:");
        label(1, "Name:");
        label(2, "PRG Size:");
        return;
    }
    label(0, "File:");
    name(&w->values[0], r->filename);
    label(1, "Name:");
    if (r->mapper == 20) {
        // Disk images count as known when indatabase is 2, cartridges when it is 1.
        name(&w->values[1], r->indatabase == 2 ? r->name : "<not in database>");
        label(2, "Size:");
        // The byte count stands where kilobytes are labelled, as it always has.
        std::snprintf(s, sizeof(s), "%d kb (%d x 65500)", r->disksides * 65500, r->disksides);
        text_set(&w->values[2], s);
        return;
    }
    const bool known = r->indatabase == 1;
    name(&w->values[1], known ? r->name : "<not in database>");
    label(2, "PRG Size:");
    kb(&w->values[2], r->prgsize);
    label(3, "CHR Size:");
    kb(&w->values[3], r->chrsize);
    // A known cartridge shows its board name from the record; an unknown one has just the mapper
    // number to show.
    label(4, known ? "Board:" : "Mapper:");
    if (known) {
        name(&w->values[4], r->board);
    } else {
        std::snprintf(s, sizeof(s), "%d", r->mapper);
        text_set(&w->values[4], s);
    }
    label(5, "Mirroring:");
    text_set(&w->values[5], mirroring(r->mirroring));
}

void rom_info_create(rom_info_t *w) {
    window_header(&w->info, 7, 30, 243, 120, gui_draw_as<rom_info_t, rom_info_draw>,
                  gui_event_as<rom_info_t, rom_info_event>);
    button_create(&w->close, "X", 240, 30, nullptr);
    for (int i = 0; i < ROM_INFO_LINES; i++) {
        // Lines are 10 pixels apart, so the tenth starts at y = 133, inside the window's lower
        // edge at 150.
        text_create(&w->labels[i], 10, 43 + 10 * i, "");
        text_create(&w->values[i], 70, 43 + 10 * i, "");
    }
    w->visible = 0;
}

int rom_info_event(rom_info_t *w, int code, u32 parameter) {
    if (!window_wants(&w->info, w->visible, code, parameter)) return 0;
    // Whoever shows the window must send this event, as the lines are blank after creation and
    // keep their old text otherwise.
    if (code == GUI_EVENT_OPEN) {
        fill(w);
        return 1;
    }
    if (code == GUI_EVENT_RELEASE) return window_release(&w->close, &w->visible, 1, parameter);
    if (code == GUI_EVENT_CLICK || code == GUI_EVENT_MOTION) return button_event(&w->close, code, parameter), 1;
    return 0;
}

void rom_info_draw(rom_info_t *w) {
    if (!w->visible) return;
    window_drawframe(&w->info, "ROM Info", 1);
    button_draw(&w->close);
    // Lines not in use hold empty strings, so no count of filled lines is kept.
    for (int i = 0; i < ROM_INFO_LINES; i++) {
        text_draw(&w->labels[i]);
        text_draw(&w->values[i]);
    }
}
