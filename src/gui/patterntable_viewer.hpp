// "Pattern Tables": both pattern tables as 16 x 16 grids of tiles in four greys.
#pragma once
#include "gui/button.hpp"

struct patterntable_viewer_t {
    gui_obj_t info;
    button_t close;  // "X"
    int visible;
};

void patterntable_viewer_create(patterntable_viewer_t *window);
int patterntable_viewer_event(patterntable_viewer_t *window, int code, u32 parameter);
void patterntable_viewer_draw(patterntable_viewer_t *window);
// Tile t of a table at its fixed screen place: (4 + 8 (t mod 16) + 128 table, 40 + 8 (t div 16)).
void draw_tile(int table, int tile);
