// A one-line field that shows a text its owner writes; there is no text entry.
#pragma once
#include "gui/gui2.hpp"

struct edit_t {
    gui_obj_t info;
    char text[512];
    void (*change)(void *user);  // kept for the owner; the field never calls it
};

void edit_create(edit_t *edit, int x, int y, int w, int ignored, void (*change)(void *user));
int edit_event(edit_t *edit, int code, u32 parameter);  // handles nothing
void edit_draw(edit_t *edit);
