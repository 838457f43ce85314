// "Options": the disk BIOS, the title and frame-rate line, and frame pacing.
#pragma once
#include "gui/button.hpp"
#include "gui/checkbox.hpp"
#include "gui/radiogroup.hpp"

struct options_t {
    gui_obj_t info;
    button_t done;
    radiogroup_t fdsbios;
    checkbox_t showinfo;
    checkbox_t limitfps;
    int visible;
};

void options_create(options_t *window);
int options_event(options_t *window, int code, u32 parameter);
void options_draw(options_t *window);
