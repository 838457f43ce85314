// "Nametables": the name tables as tiles in fixed false colours (attribute pair and pixel value).
#pragma once
#include "gui/button.hpp"
#include "gui/scrollbar.hpp"

constexpr int NT_COLUMNS = 30, NT_ROWS = 23;

struct nametable_viewer_t {
    gui_obj_t info;
    button_t close;  // "X"
    scrollbar_t hbar, vbar;
    int visible;
};

extern u8 ntx, nty;  // view offsets in tiles, 0-64, over the 64 x 60 tile plane of the four tables

void nametable_viewer_create(nametable_viewer_t *window);
int nametable_viewer_event(nametable_viewer_t *window, int code, u32 parameter);
void nametable_viewer_draw(nametable_viewer_t *window);
// Pixel values (0-3) of one 8 x 8 tile of the PPU map, 16 bytes from `table` x 4 KB + tile x 16, peeked.
void draw_tile_pixels(int table, int tile, u8 out[8][8]);
