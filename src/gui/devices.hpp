// "Devices Configuration": what is plugged into the controller ports and the expansion port.
#pragma once
#include "gui/button.hpp"
#include "gui/radiogroup.hpp"

struct devices_t {
    gui_obj_t info;
    button_t done;
    radiogroup_t player[4];
    radiogroup_t expansion;
    int visible;
};

void devices_create(devices_t *window);
int devices_event(devices_t *window, int code, u32 parameter);
void devices_draw(devices_t *window);
