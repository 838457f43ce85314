// Push buttons.
#include "gui/button.hpp"

#include <cstdio>
#include <cstring>

#include "gui/gui2_draw.hpp"

// Implements a push button that is armed by a click and acts on release. Creation zeroes the whole
// struct, so an owner must set `user` afterwards.
void button_create(button_t *button, const char *caption, int x, int y, void (*action)(void *user)) {
    std::memset(button, 0, sizeof(*button));
    button->info.type = GUI_BUTTON;
    button->info.x = x;
    button->info.y = y;
    std::snprintf(button->caption, sizeof(button->caption), "%s", caption);
    // Measured on the stored caption, which snprintf cuts to 63 characters; "Done" gives 7 * 4 + 2
    // = 30.
    button->info.w = 7 * static_cast<int>(std::strlen(button->caption)) + 2;
    button->info.h = 9;
    button->info.draw = gui_draw_as<button_t, button_draw>;
    button->info.event = gui_event_as<button_t, button_event>;
    button->action = action;
}

int button_event(button_t *button, int code, u32 parameter) {
    const int inside = mouseinrange(&button->info, parameter);
    if (code == GUI_EVENT_CLICK) {
        if (inside) button->pressed = 1;
        return inside;
    }
    if (code == GUI_EVENT_RELEASE) {
        // Cleared before the range test, so a release elsewhere does not leave the button drawn
        // pressed.
        button->pressed = 0;
        if (!inside) return 0;
        if (button->action) button->action(button->user);
        return 1;
    }
    return 0;
}

void button_draw(button_t *button) {
    const gui_obj_t &o = button->info;
    // A created button is at least 2 wide, even with an empty caption; width 0 means zeroed
    // memory.
    if (o.w == 0) return;
    if (button->pressed)
        gui_draw_buttonpressed(button->caption, o.x, o.y, o.w, o.h);
    else
        gui_draw_button(button->caption, o.x, o.y, o.w, o.h);
}
