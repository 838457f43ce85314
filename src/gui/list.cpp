// Lists.
#include "gui/list.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "gui/gui2_draw.hpp"
#include "shell/config.hpp"

// Keeps a scrollable, selectable list whose strings come from an enumerator. GUI_EVENT_OPEN makes
// fill run the scans and copy the results into entries; presses then choose an entry and pass it
// to the owner's callback. The scrollbar and the list share top, which list_scroll and list_show
// keep within reach of the entries. This constant serves as a non-null status, and fill compares
// only the pointer with null.
const char list_refused[] = "";

// Each row is 6 pixels high, so a list of height 144 shows 24.
int list_rows(const list_t *list) { return list->info.h / 6; }

static int list_scroll(void *user, int direction, int amount, int) {
    list_t *list = static_cast<list_t *>(user);
    if (direction == 0) {
        list->top = std::max(0, list->top - amount);
    } else {
        // With 100 entries and 24 rows the limit is 76, so the last page stays full. A list
        // shorter than the window gives a negative limit, which the outer max turns into 0.
        const int limit = list->count - list_rows(list);
        list->top = std::max(0, std::min(list->top + amount, limit));
    }
    return list->top;
}

void list_create(list_t *list, int x, int y, int w, int h, list_enumerator_t enumerator) {
    // Entries are only read below `count`; clearing all 3.5 MB of them would make every page resident on a
    // handheld with little memory, so only the fields around them are cleared.
    char *bytes = reinterpret_cast<char *>(list);
    std::memset(bytes, 0, offsetof(list_t, entries));
    // Relies on selected following entries directly in list_t; a field put between them would be
    // cleared by neither call.
    std::memset(bytes + offsetof(list_t, selected), 0, sizeof(list_t) - offsetof(list_t, selected));
    list->info.type = GUI_LIST;
    list->info.x = x;
    list->info.y = y;
    list->info.w = w;
    list->info.h = h;
    list->info.draw = gui_draw_as<list_t, list_draw>;
    list->info.event = gui_event_as<list_t, list_event>;
    list->selected = -1;
    list->enumerator = enumerator;
    std::snprintf(list->path, sizeof(list->path), "%s", config.rompath);
    // The bar takes the rightmost 8 pixels inside the list's own area.
    scrollbar_create(&list->bar, x + w - 8, y, h, 0, list_scroll);
    // list_scroll casts this back to the list, so it must be set before the bar is used.
    list->bar.user = list;
}

static void append(list_t *list, const char *format, const char *s) {
    if (list->count >= LIST_ENTRIES) return;  // the rest are dropped
    // Copies the string, cut to 511 characters, so an enumerator may reuse its buffer for the next
    // result.
    std::snprintf(list->entries[list->count++], LIST_ENTRY, format, s);
}

static void fill(list_t *list, u32 parent) {
    if (!list->enumerator) return;
    if (list->enumerator(list, 1) == nullptr) {
        // A null entry tells the owner that its chosen entry is about to disappear.
        if (list->click) list->click(list->user, nullptr);
        list->count = 0;
        list->top = 0;
        list->bar.range = 0;
        list->bar.position = 0;
        // Added before the scan so that it is entry 0.
        if (parent) append(list, "%s", "..");
        list->selected = -1;
        for (const char *s = list->enumerator(list, 0); s; s = list->enumerator(list, 0)) append(list, "%s", s);
        list->bar.range = list->count;
    }
    // The second scan adds to the entries already there; count is not reset.
    if (list->enumerator(list, 3) == nullptr) {
        list->selected = -1;
        for (const char *s = list->enumerator(list, 2); s; s = list->enumerator(list, 2)) append(list, "[%s]", s);
        list->bar.range = list->count;
    }
}

int list_event(list_t *list, int code, u32 parameter) {
    // The bar lies within the list's area, so without this order a press on it would also select a
    // row.
    if (scrollbar_event(&list->bar, code, parameter) == 1) return 1;
    if (code == GUI_EVENT_CLICK || code == GUI_EVENT_DBLCLICK) {
        if (!mouseinrange(&list->info, parameter)) return 0;
        const int py = static_cast<int>((parameter >> 8) & 0xFF);
        // With the list at y 29 and top 0, a press at y 42 gives 12 / 6 = row 2. A press on the
        // top edge gives -1 / 6, which truncates to 0.
        const int row = list->top + (py - list->info.y - 1) / 6;
        // An empty list yields -1, the "none" value, and no callback runs.
        list->selected = row < list->count ? row : list->count - 1;
        if (list->selected >= 0) {
            list_callback_t cb = code == GUI_EVENT_CLICK ? list->click : list->dblclick;
            if (cb) cb(list->user, list->entries[list->selected]);
        }
        return 1;
    }
    if (code == GUI_EVENT_OPEN) {
        fill(list, parameter);
        return 1;
    }
    return 0;
}

// Scrolls no further than needed: with 24 rows and top 0, entry 30 sets top to 7, making it the
// last visible row.
void list_show(list_t *list, int index) {
    if (index < 0 || index >= list->count) return;
    const int rows = list_rows(list);
    if (index < list->top) list->top = index;
    if (index >= list->top + rows) list->top = index - rows + 1;
    // The top was moved without the bar, so the bar has to be told.
    list->bar.position = list->top;
}

void list_draw(list_t *list) {
    const gui_obj_t &o = list->info;
    gui_draw_borderpressed(0, o.x, o.y, o.w, o.h);
    // At width 160 this is 25 characters, ending at 2 + 150 = 152, just where the bar begins.
    const int chars = o.w / 6 - 1;
    for (int i = 0; i < list_rows(list) && list->top + i < list->count; i++) {
        const int e = list->top + i;
        if (e == list->selected)
            gui_draw_text2_highlight(4, 3, o.x + 2, o.y + 2 + 6 * i, chars, list->entries[e]);
        else
            gui_draw_text2(4, o.x + 2, o.y + 2 + 6 * i, chars, list->entries[e]);
    }
    // Drawn after the text because in a narrow list the text can run under it: at width 72, 11
    // characters reach pixel 68 while the bar starts at 64.
    scrollbar_draw(&list->bar);
}
