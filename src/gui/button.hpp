// Push buttons.
#pragma once
#include "gui/gui2.hpp"

struct button_t {
    gui_obj_t info;
    char caption[64];
    int pressed;
    void (*action)(void *user);
    void *user;  // owners set it; none at creation
};

// 7 x caption length + 2 by 9.
void button_create(button_t *button, const char *caption, int x, int y, void (*action)(void *user));
// A click inside presses it (1); any release lets go, and one inside runs the action (1), wherever it was pressed.
int button_event(button_t *button, int code, u32 parameter);
void button_draw(button_t *button);  // nothing for a button never created
