// Check boxes.
#include "gui/checkbox.hpp"

#include <cstdio>
#include <cstring>

#include "gui/gui2_draw.hpp"

// 1: colour 3, 3: colour 1, 2: the mark in colour 8.
const u8 checkbox_button[8][7] = {
    {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 0, 0}, {1, 1, 1, 1, 1, 3, 0},
    {1, 1, 1, 1, 1, 3, 0}, {1, 1, 1, 1, 1, 3, 0}, {1, 1, 1, 1, 1, 3, 0}, {0, 3, 3, 3, 3, 3, 0},
};
// The same box with the mark laid over it; the mark begins in the two top rows, which the plain
// image leaves empty.
const u8 checkbox_button_pressed[8][7] = {
    {0, 0, 0, 0, 0, 0, 2}, {0, 0, 0, 0, 0, 2, 2}, {1, 1, 1, 1, 2, 2, 0}, {2, 1, 1, 2, 2, 3, 0},
    {2, 2, 2, 2, 2, 3, 0}, {1, 2, 2, 2, 1, 3, 0}, {1, 1, 2, 1, 1, 3, 0}, {0, 3, 3, 3, 3, 3, 0},
};

// Clears the struct first, so `user` must be set after this call. The initial state is stored
// without running the action.
void checkbox_create(checkbox_t *box, int x, int y, const char *caption, int initial, void (*action)(void *, int)) {
    std::memset(box, 0, sizeof(*box));
    box->info.type = GUI_STATIC;
    box->info.x = x;
    box->info.y = y;
    std::snprintf(box->caption, sizeof(box->caption), "%s", caption);
    box->info.w = 8 * static_cast<int>(std::strlen(box->caption));
    box->info.h = 10;
    box->info.draw = gui_draw_as<checkbox_t, checkbox_draw>;
    box->info.event = gui_event_as<checkbox_t, checkbox_event>;
    // Reduced to 0 or 1 because the event flips only the lowest bit: a stored 2 would become 3 and
    // still read as on.
    box->on = initial != 0;
    box->action = action;
}

int checkbox_event(checkbox_t *box, int code, u32 parameter) {
    if (code != GUI_EVENT_CLICK || !mouseinrange(&box->info, parameter)) return 0;
    box->on ^= 1;
    // Runs after the flip, so the action receives the new state.
    if (box->action) box->action(box->user, box->on);
    return 1;
}

void checkbox_draw(checkbox_t *box) {
    // Indexed by the image's pixel codes; entry 0 is a filler, since the loop skips code 0 and
    // leaves the background showing.
    static constexpr int colours[4] = {0, 3, 8, 1};
    gui_draw_text(4, box->info.x + 8, box->info.y + 1, box->caption);
    const u8(*image)[7] = box->on ? checkbox_button_pressed : checkbox_button;
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 7; j++)
            if (image[i][j]) gui_draw_pixel(colours[image[i][j]], box->info.x + j, box->info.y + i);
}
