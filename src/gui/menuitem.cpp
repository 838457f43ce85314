// Menu items.
#include "gui/menuitem.hpp"

#include <cstdio>
#include <cstring>

#include "gui/gui2_draw.hpp"

// Builds, hit-tests and paints one drop-down menu entry. Motion sets the hover flag that drawing
// reads, and a release inside the entry's box runs its command.
void menuitem_create(menuitem_t *item, const char *caption, int x, int y, void (*action)()) {
    std::memset(item, 0, sizeof(*item));
    item->info.type = GUI_MENUITEM;
    item->info.x = x;
    item->info.y = y;
    std::snprintf(item->caption, sizeof(item->caption), "%s", caption ? caption : "");
    // Measured on the stored copy, so the box fits a caption that was cut; "Load" gives 8 x 4 + 2
    // = 34.
    item->info.w = 8 * static_cast<int>(std::strlen(item->caption)) + 2;
    item->info.h = 8;
    item->info.draw = gui_draw_as<menuitem_t, menuitem_draw>;
    item->info.event = gui_event_as<menuitem_t, menuitem_event>;
    item->action = action;
}

int menuitem_event(menuitem_t *item, int code, u32 parameter) {
    const int inside = mouseinrange(&item->info, parameter);
    switch (code) {
        case GUI_EVENT_MOTION:
            item->hover = inside;
            return 0;
        case GUI_EVENT_CLICK:
            return inside;
        case GUI_EVENT_RELEASE:
            // Letting go outside the entry cancels the command.
            if (!inside) return 0;
            if (item->action) item->action();
            return 1;
        default:
            return 0;
    }
}

void menuitem_draw(menuitem_t *item) {
    // An entry without a command is never highlighted, though motion still sets its hover flag.
    const int colour = item->action ? 4 : 1;
    if (item->hover && item->action)
        gui_draw_text_highlight(colour, 3, item->info.x, item->info.y, item->caption);
    else
        gui_draw_text(colour, item->info.x, item->info.y, item->caption);
}
