// Check boxes: a caption and a mark that flips on each press.
#pragma once
#include "gui/gui2.hpp"

struct checkbox_t {
    gui_obj_t info;
    char caption[512];
    int on;  // 0 or 1
    void *user;
    void (*action)(void *user, int on);
};

extern const u8 checkbox_button[8][7];
extern const u8 checkbox_button_pressed[8][7];

// 8 x caption length by 10.
void checkbox_create(checkbox_t *box, int x, int y, const char *caption, int initial, void (*action)(void *, int));
// A click inside flips the mark and tells the action; result 1.
int checkbox_event(checkbox_t *box, int code, u32 parameter);
void checkbox_draw(checkbox_t *box);
