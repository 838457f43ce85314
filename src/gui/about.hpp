// "About": who made the program and what it builds on.
#pragma once
#include "gui/button.hpp"
#include "gui/text.hpp"

constexpr int ABOUT_LINES = 20;

struct about_t {
    gui_obj_t info;
    button_t done;
    text_t lines[ABOUT_LINES];
    int visible;
};

extern const char *const about_text[];  // ends with none; at most ABOUT_LINES lines

void about_create(about_t *window);
int about_event(about_t *window, int code, u32 parameter);
void about_draw(about_t *window);
