// Drop-down menus.
#include "gui/menu.hpp"

#include <cstdio>
#include <cstring>

#include "gui/gui2_draw.hpp"

// Builds, runs and draws one drop-down menu. menu_create() zeroes the whole record, so a callback
// has to be set after it, and slots without an entry keep x at 0, the mark by which the other
// functions skip them. A click on the title flips the open flag, and a release that makes an item
// act clears it. The title's width follows its text: "Game" gives 6 x 4 + 3 = 27.
void menu_create(menu_t *menu, const char *title, int x, const menu_entry_t *items) {
    std::memset(menu, 0, sizeof(*menu));
    menu->info.type = GUI_MENU;
    menu->info.x = x;
    menu->info.y = 3;
    std::snprintf(menu->title, sizeof(menu->title), "%s", title);
    menu->info.w = 6 * static_cast<int>(std::strlen(menu->title)) + 3;
    menu->info.h = 9;
    menu->info.draw = gui_draw_as<menu_t, menu_draw>;
    menu->info.event = gui_event_as<menu_t, menu_event>;
    for (int i = 0; items && items[i].caption && i < MENU_ITEMS_USED; i++)
        menuitem_create(&menu->items[i], items[i].caption, x + 2, 18 + 8 * i, items[i].action);
}

int menu_event(menu_t *menu, int code, u32 parameter) {
    switch (code) {
        case GUI_EVENT_MOTION:
            for (menuitem_t &item : menu->items)
                if (item.info.x) menuitem_event(&item, code, parameter);
            return 0;
        case GUI_EVENT_CLICK: {
            if (!mouseinrange(&menu->info, parameter)) return 0;
            const int previous = menu->open;
            // Flipped before the callback runs, which therefore gets the old value separately.
            menu->open ^= 1;
            if (menu->opencb) menu->opencb(menu->user, previous);
            for (menuitem_t &item : menu->items)
                if (item.info.x && menuitem_event(&item, code, parameter) > 0) menu->open = 0;
            return 1;
        }
        case GUI_EVENT_RELEASE:
            // Items of a closed menu are not on screen, so a release must not reach them.
            if (!menu->open) return 0;
            for (menuitem_t &item : menu->items)
                if (item.info.x && menuitem_event(&item, code, parameter) > 0) menu->open = 0;
            return 0;
        default:
            return 0;
    }
}

void menu_draw(menu_t *menu) {
    const gui_obj_t &o = menu->info;
    if (!menu->open) {
        gui_draw_button(menu->title, o.x, o.y, o.w, o.h);
        return;
    }
    gui_draw_buttonpressed(menu->title, o.x, o.y, o.w, o.h);
    int n = 0, m = 0;
    for (const menuitem_t &item : menu->items) {
        if (!item.info.x) continue;
        n++;
        const int len = static_cast<int>(std::strlen(item.caption));
        if (len > m) m = len;
    }
    // The frame needs the count and the longest caption first. Twelve items with a longest caption
    // of 15 characters give 94 by 97.
    gui_draw_border(2, o.x, o.y + 13, 6 * m + 4, 8 * n + 1);
    int i = 0;
    for (menuitem_t &item : menu->items) {
        if (!item.info.x) continue;
        // An empty caption is a separator: a thin line one pixel below the top of its 8-pixel row.
        if (item.caption[0])
            menuitem_draw(&item);
        else
            gui_draw_borderpressed(0, o.x + 2, o.y + 16 + 8 * i, 6 * m, 1);
        i++;
    }
}
