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

// How often the load-state, save-state and screenshot hot keys have acted, in that order.
extern u32 gui2_hotkey_actions[3];
