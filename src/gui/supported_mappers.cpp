// Supported boards window.
#include "gui/supported_mappers.hpp"

#include <cstdio>

#include "cart/mapper_ines.hpp"
#include "cart/mapper_unif.hpp"
#include "gui/window.hpp"

// Modes 2 and 3 are not offered, so the lists have no second stage.
static constexpr char placeholder[] = "???";

// Where the next mode 0 call resumes: mode 1 rewinds it, and each mode 0 call supplies one entry
// until nullptr ends the list.
static int nextnumber;
static const char *refresh_numbers(list_t *, int mode) {
    static char text[16];
    if (mode == 1) {
        nextnumber = 0;
        return nullptr;
    }
    if (mode != 0) return placeholder;
    for (; nextnumber < 256; nextnumber++) {
        if (!mapper_init_ines(nextnumber)) continue;
        // The increment steps past the number just reported: if 4 is accepted, the text is "4" and
        // the next search starts at 5. The text sits in one static buffer, so the next number
        // reported overwrites it.
        std::snprintf(text, sizeof(text), "%d", nextnumber++);
        return text;
    }
    return nullptr;
}

static size_t nextboard;
static const char *refresh_boards(list_t *, int mode) {
    if (mode == 1) {
        nextboard = 0;
        return nullptr;
    }
    if (mode != 0) return placeholder;
    const auto table = mapper_unif_table();
    // Names come in table order, one a call; an empty table ends the list at once.
    return nextboard < table.size() ? table[nextboard++]->name : nullptr;
}

void supported_mappers_create(supported_mappers_t *w) {
    window_header(&w->info, 20, 40, 200, 180, gui_draw_as<supported_mappers_t, supported_mappers_draw>,
                  gui_event_as<supported_mappers_t, supported_mappers_event>);
    button_create(&w->close, "X", 210, 40, nullptr);
    list_create(&w->numbers, 23, 53, 40, 160, refresh_numbers);
    list_create(&w->boards, 73, 53, 140, 160, refresh_boards);
    // The lists are filled here because supported_mappers_event drops GUI_EVENT_OPEN, so showing
    // the window later does not fill them again.
    list_event(&w->numbers, GUI_EVENT_OPEN, 0);
    list_event(&w->boards, GUI_EVENT_OPEN, 0);
    w->visible = 0;
}

int supported_mappers_event(supported_mappers_t *w, int code, u32 parameter) {
    if (!window_wants(&w->info, w->visible, code, parameter)) return 0;
    // A release goes to the closing button alone; the result is 0 when that does not activate.
    if (code == GUI_EVENT_RELEASE) return window_release(&w->close, &w->visible, 1, parameter);
    if (code != GUI_EVENT_CLICK && code != GUI_EVENT_MOTION && code != GUI_EVENT_DBLCLICK) return 0;
    button_event(&w->close, code, parameter);
    list_event(&w->numbers, code, parameter);
    list_event(&w->boards, code, parameter);
    return 1;
}

void supported_mappers_draw(supported_mappers_t *w) {
    if (!w->visible) return;
    window_drawframe(&w->info, "Supported Mappers", 1);
    button_draw(&w->close);
    list_draw(&w->numbers);
    list_draw(&w->boards);
}
