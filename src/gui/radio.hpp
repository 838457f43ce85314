// A radio button: caption and a round mark; it belongs to a radio group.
#pragma once
#include "gui/gui2.hpp"

struct radiogroup_t;

struct radio_t {
    gui_obj_t info;
    char caption[512];
    int on;
    radiogroup_t *group;
    void (*action)(radiogroup_t *group, int selected);
};

extern const u8 radio_button[6][6];
extern const u8 radio_button_pressed[6][6];

// 8 x caption length by 10.
void radio_create(radio_t *radio, int x, int y, const char *caption, int on, void (*action)(radiogroup_t *, int));
// A click inside runs the action with (group, 1); result 1.
int radio_event(radio_t *radio, int code, u32 parameter);
void radio_draw(radio_t *radio);
