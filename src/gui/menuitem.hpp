// A drop-down menu's entry: a caption and a command; no command makes a separator (empty caption) or a disabled entry.
#pragma once
#include "gui/gui2.hpp"

struct menuitem_t {
    gui_obj_t info;
    char caption[128];
    int hover;  // 1 while the pointer is over the item
    void (*action)();
};

// Size 8 x caption length + 2 by 8; the caption is cut to fit.
void menuitem_create(menuitem_t *item, const char *caption, int x, int y, void (*action)());
// Motion tracks the hover flag (0); a click inside gives 1; a release inside runs the command and gives 1.
int menuitem_event(menuitem_t *item, int code, u32 parameter);
void menuitem_draw(menuitem_t *item);
