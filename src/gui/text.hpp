// A line of static text.
#pragma once
#include "gui/gui2.hpp"

struct text_t {
    gui_obj_t info;
    char text[512];
};

// 8 x length by 10; the string is cut to fit.
void text_create(text_t *text, int x, int y, const char *string);
// Replaces the shown string (cut to fit) and its width.
void text_set(text_t *text, const char *string);
int text_event(text_t *text, int code, u32 parameter);  // handles nothing
void text_draw(text_t *text);
