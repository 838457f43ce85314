// A drop-down menu: a title button on the bar and up to 24 items below it.
#pragma once
#include "gui/menuitem.hpp"

constexpr int MENU_ITEMS = 32;
constexpr int MENU_ITEMS_USED = 24;

struct menu_t {
    gui_obj_t info;
    char title[128];
    int reserved;
    int open;
    void (*opencb)(void *user, int previous);  // called when the title is pressed, with the flag before
    void *user;
    menuitem_t items[MENU_ITEMS];  // a slot is in use while its x is not 0
};

struct menu_entry_t {
    const char *caption;  // none ends the table; "" with no action is a separator
    void (*action)();
};

// At (x, 3), 6 x title length + 3 by 9; item i at (x + 2, 18 + 8 i).
void menu_create(menu_t *menu, const char *title, int x, const menu_entry_t *items);
// A click on the title toggles the menu (1); a release while open goes to the items, and one that acts closes it.
int menu_event(menu_t *menu, int code, u32 parameter);
void menu_draw(menu_t *menu);
