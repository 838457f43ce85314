// Radio buttons.
#include "gui/radio.hpp"

#include <cstdio>
#include <cstring>

#include "gui/gui2_draw.hpp"

// 1: light edge (colour 3), 3: dark (colour 1), 2: frame (colour 2).
const u8 radio_button[6][6] = {
    {0, 0, 2, 2, 0, 0}, {0, 2, 1, 1, 2, 0}, {2, 1, 1, 1, 1, 2},
    {2, 1, 1, 1, 1, 2}, {0, 2, 1, 1, 2, 0}, {0, 0, 2, 2, 0, 0},
};
// Differs from the image above in the four centre cells alone.
const u8 radio_button_pressed[6][6] = {
    {0, 0, 2, 2, 0, 0}, {0, 2, 1, 1, 2, 0}, {2, 1, 3, 3, 1, 2},
    {2, 1, 3, 3, 1, 2}, {0, 2, 1, 1, 2, 0}, {0, 0, 2, 2, 0, 0},
};

void radio_create(radio_t *radio, int x, int y, const char *caption, int on, void (*action)(radiogroup_t *, int)) {
    // This also clears the group pointer, which the owner must set before a click, as the action
    // receives it.
    std::memset(radio, 0, sizeof(*radio));
    radio->info.type = GUI_STATIC;
    radio->info.x = x;
    radio->info.y = y;
    std::snprintf(radio->caption, sizeof(radio->caption), "%s", caption);
    radio->info.w = 8 * static_cast<int>(std::strlen(radio->caption));
    radio->info.h = 10;
    radio->info.draw = gui_draw_as<radio_t, radio_draw>;
    radio->info.event = gui_event_as<radio_t, radio_event>;
    radio->on = on;
    radio->action = action;
}

int radio_event(radio_t *radio, int code, u32 parameter) {
    if (code == GUI_EVENT_CLICK && mouseinrange(&radio->info, parameter)) {
        // The button does not change its own mark; the action has to, because turning one option
        // on means turning the others off.
        if (radio->action) radio->action(radio->group, 1);
        return 1;
    }
    return code == 1;
}

void radio_draw(radio_t *radio) {
    // Maps a cell value to its colour: 1 to 3, 2 to 2, 3 to 1. Entry 0 is not used, since empty
    // cells are skipped.
    static constexpr int colours[4] = {0, 3, 2, 1};
    // Leaves room for the 6-pixel mark and a gap of 2.
    gui_draw_text(4, radio->info.x + 8, radio->info.y + 1, radio->caption);
    const u8(*image)[6] = radio->on ? radio_button_pressed : radio_button;
    // Cells of 0 are not painted, so the background shows around the round mark.
    for (int i = 0; i < 6; i++)
        for (int j = 0; j < 6; j++)
            if (image[i][j]) gui_draw_pixel(colours[image[i][j]], radio->info.x + j, radio->info.y + i);
}
