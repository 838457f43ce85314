// A titled group of up to 16 radio buttons of which one is on.
#pragma once
#include "gui/radio.hpp"
#include "gui/text.hpp"

constexpr int RADIOGROUP_OPTIONS = 16;

struct radiogroup_t {
    gui_obj_t info;
    text_t title;
    radio_t radios[RADIOGROUP_OPTIONS];  // a slot is in use while its action is set
    void (*changed)(void *user, int selected, int options);
    int selected;
    void *user;
};

// Option i at (x + 3, y + 8 + 8 i); captions end with none. Size 8 x title length by 8 x (options + 1).
void radiogroup_create(radiogroup_t *group, int x, int y, const char *title, int initial, const char *const *captions,
                       void (*changed)(void *user, int selected, int options));
// A click inside goes to the options, then the changed callback runs (even if no option was hit);
// GUI_EVENT_OPEN turns option (parameter AND 15) on, leaving the selection and the callback alone.
int radiogroup_event(radiogroup_t *group, int code, u32 parameter);
void radiogroup_draw(radiogroup_t *group);
