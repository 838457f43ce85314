// Menu interface entry points and the hot keys.
#pragma once
#include "types.hpp"

enum {
    GUI_EVENT_DBLCLICK = 8,
    GUI_EVENT_CLICK = 16,
    GUI_EVENT_RELEASE = 32,
    GUI_EVENT_MOTION = 64,
    GUI_EVENT_OPEN = 256,
};

void gui2_init();
void gui2_kill();
void gui2_event(int code, u32 parameter);
void gui2_draw(u8 *buffer, int pitch);
void gui2_poll();
