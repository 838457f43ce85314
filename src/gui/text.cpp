// Static text.
#include "gui/text.hpp"

#include <cstdio>
#include <cstring>

#include "gui/gui2_draw.hpp"

// Builds a label whose width follows its string: text_create clears the record, sets position and
// height, and leaves the string to text_set, which later callers use to change it.
void text_create(text_t *text, int x, int y, const char *string) {
    std::memset(text, 0, sizeof(*text));
    text->info.type = GUI_STATIC;
    text->info.x = x;
    text->info.y = y;
    text->info.h = 10;
    text->info.draw = gui_draw_as<text_t, text_draw>;
    text->info.event = gui_event_as<text_t, text_event>;
    text_set(text, string);
}

void text_set(text_t *text, const char *string) {
    // Null becomes an empty string of width 0. The width is measured on the stored copy, so it
    // matches what is drawn; "ABC" gives 24.
    std::snprintf(text->text, sizeof(text->text), "%s", string ? string : "");
    text->info.w = 8 * static_cast<int>(std::strlen(text->text));
}

int text_event(text_t *, int code, u32) { return code == 1; }

void text_draw(text_t *text) { gui_draw_text(4, text->info.x, text->info.y, text->text); }
