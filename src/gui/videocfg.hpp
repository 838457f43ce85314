// "Video Configuration": windowed 256x240 or the scaled 320x240 full screen.
#pragma once
#include "gui/button.hpp"
#include "gui/radiogroup.hpp"

struct videocfg_t {
    gui_obj_t info;
    button_t done;
    radiogroup_t mode;  // 0 "256x240 Windowed", 1 "320x240 Fullscreen"
    int visible;
};

void video_create(videocfg_t *window);
int video_event(videocfg_t *window, int code, u32 parameter);
void video_draw(videocfg_t *window);
