// Display-only edit fields.
#include "gui/edit.hpp"

#include <cstring>

#include "gui/gui2_draw.hpp"

// Draws a framed text that the owner writes into the struct after creation, which zeroes it;
// events are always declined.
void edit_create(edit_t *edit, int x, int y, int w, int, void (*change)(void *user)) {
    std::memset(edit, 0, sizeof(*edit));
    edit->info.type = GUI_EDIT;
    edit->info.x = x;
    edit->info.y = y;
    edit->info.w = w;
    edit->info.h = 9;
    edit->info.draw = gui_draw_as<edit_t, edit_draw>;
    edit->info.event = gui_event_as<edit_t, edit_event>;
    edit->change = change;
}

int edit_event(edit_t *, int, u32) { return 0; }

void edit_draw(edit_t *edit) {
    const gui_obj_t &o = edit->info;
    // Zeroed memory has width 0, so a field that was never created draws nothing.
    if (o.w == 0) return;
    gui_draw_borderpressed(0, o.x, o.y, o.w, o.h);
    gui_draw_text(4, o.x + 2, o.y + 2, edit->text);
}
