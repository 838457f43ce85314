// The board's own switches: the event board's four DIP switches (its time limit), else nothing to set.
#pragma once
#include "gui/button.hpp"
#include "gui/checkbox.hpp"
#include "gui/text.hpp"

struct mappers_t {
    gui_obj_t info;
    button_t done;
    text_t nothing;    // "Nothing to configure."
    text_t timelimit;  // "Time Limit"
    checkbox_t dip[4];
    int visible;
};

void mappers_create(mappers_t *window);
int mappers_event(mappers_t *window, int code, u32 parameter);
void mappers_draw(mappers_t *window);
