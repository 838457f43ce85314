// "ROM Info": what the loaded image is, from its record.
#pragma once
#include "gui/button.hpp"
#include "gui/text.hpp"

constexpr int ROM_INFO_LINES = 10;

struct rom_info_t {
    gui_obj_t info;
    button_t close;  // "X"
    text_t labels[ROM_INFO_LINES];
    text_t values[ROM_INFO_LINES];
    int visible;
};

void rom_info_create(rom_info_t *window);
int rom_info_event(rom_info_t *window, int code, u32 parameter);  // GUI_EVENT_OPEN refills the lines
void rom_info_draw(rom_info_t *window);
