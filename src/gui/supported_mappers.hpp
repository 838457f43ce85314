// "Supported Mappers": the iNES numbers and the board names this build has a board for.
#pragma once
#include "gui/button.hpp"
#include "gui/list.hpp"

struct supported_mappers_t {
    gui_obj_t info;
    button_t close;  // "X"
    list_t numbers;
    list_t boards;
    int visible;
};

void supported_mappers_create(supported_mappers_t *window);  // fills both lists once
int supported_mappers_event(supported_mappers_t *window, int code, u32 parameter);
void supported_mappers_draw(supported_mappers_t *window);
