// Scroll bars with two arrow buttons and a thumb; the owner's callback decides the new position.
#pragma once
#include "gui/gui2.hpp"

// direction 0 back, 1 forward; amount 1 arrow, 3 wheel, 20 page; extra 4 for arrow and wheel, 0 for a page.
using scroll_callback_t = int (*)(void *user, int direction, int amount, int extra);

struct scrollbar_t {
    gui_obj_t info;
    int horizontal;
    int length;
    int position;
    int range;  // 0 hides the thumb
    scroll_callback_t callback;
    void *user;
};

void scrollbar_create(scrollbar_t *bar, int x, int y, int length, int horizontal, scroll_callback_t callback);
// Presses (single or double) on the wheel, the arrows and the page zones; 1 when taken.
int scrollbar_event(scrollbar_t *bar, int code, u32 parameter);
void scrollbar_draw(scrollbar_t *bar);
// Thumb offset from the first track pixel.
int scrollbar_thumb(const scrollbar_t *bar);
