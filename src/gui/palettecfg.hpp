// "Palette": the generator's hue and saturation and the 64 colours they give.
#pragma once
#include "gui/button.hpp"
#include "gui/edit.hpp"
#include "gui/text.hpp"

struct palettecfg_t {
    gui_obj_t info;
    button_t done;
    text_t huelabel, satlabel;
    edit_t hue, saturation;
    int visible;
};

void palette_create(palettecfg_t *window);  // regenerates the palette from the settings
int palette_event(palettecfg_t *window, int code, u32 parameter);
void palette_draw(palettecfg_t *window);
// Display entries 128-191 take the 64 colours of the current palette, for the swatches and the viewers.
void palette_loadviewer();
