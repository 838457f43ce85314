// "GUI Input Config": the six hot keys, set by capturing the next held key.
#pragma once
#include "gui/inputcfg.hpp"

constexpr int GUI_INPUT_ROWS = 6;

struct gui_input_t {
    gui_obj_t info;
    button_t done;
    keyrow_t rows[GUI_INPUT_ROWS];  // menu, load state, save state, disk flip, screenshot, fast forward
    int capture;                    // 0 none, 1-6 a row
    int visible;
};

void gui_input_create(gui_input_t *window);
int gui_input_event(gui_input_t *window, int code, u32 parameter);
void gui_input_draw(gui_input_t *window);  // also takes a pending capture
