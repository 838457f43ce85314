// Name table viewer.
#include "gui/nametable_viewer.hpp"

#include "gui/gui2_draw.hpp"
#include "gui/palettecfg.hpp"
#include "gui/window.hpp"
#include "machine/nes.hpp"
#include "ppu/io.hpp"

// Shows a window of 30 x 23 tiles onto the four name tables, read afresh from PPU memory at each
// draw. The scroll bars' callbacks move these two shared offsets, and drawing adds them to each
// cell's position before it looks up the tile, its attribute pair and its pixels.
u8 ntx, nty;

// The first 8 bytes of a tile hold the low bits and the next 8 the high bits, with bit 7 leftmost.
// Table 1, tile 0x24 starts at 0x1000 + 0x240 = 0x1240.
void draw_tile_pixels(int table, int tile, u8 out[8][8]) {
    const u32 base = static_cast<u32>(table & 1) * 0x1000 + static_cast<u32>(tile & 0xFF) * 16;
    for (int y = 0; y < 8; y++) {
        const u8 lo = ppumem_peek(base + y), hi = ppumem_peek(base + 8 + y);
        for (int x = 0; x < 8; x++) out[y][x] = static_cast<u8>(((hi >> (7 - x)) & 1) << 1 | ((lo >> (7 - x)) & 1));
    }
}

static int step(u8 *offset, int direction, int amount) {
    // Computed as int, so that 2 - 20 gives -18 and is clamped to 0 before it is stored in the
    // unsigned byte.
    int v = *offset + (direction ? amount : -amount);
    *offset = static_cast<u8>(v < 0 ? 0 : v > 64 ? 64 : v);
    return 0;  // the thumbs stay at the start
}
static int scrollx(void *, int direction, int amount, int) { return step(&ntx, direction, amount); }
static int scrolly(void *, int direction, int amount, int) { return step(&nty, direction, amount); }

void nametable_viewer_create(nametable_viewer_t *w) {
    window_header(&w->info, 3, 21, 250, 202, gui_draw_as<nametable_viewer_t, nametable_viewer_draw>,
                  gui_event_as<nametable_viewer_t, nametable_viewer_event>);
    button_create(&w->close, "X", 244, 21, nullptr);
    scrollbar_create(&w->hbar, 4, 215, 241, 1, scrollx);
    // Matches the upper limit in step; a nonzero range also makes the bar draw its thumb.
    w->hbar.range = 64;
    scrollbar_create(&w->vbar, 245, 31, 183, 0, scrolly);
    w->vbar.range = 64;
    ntx = nty = 0;
    w->visible = 0;
}

int nametable_viewer_event(nametable_viewer_t *w, int code, u32 parameter) {
    if (!window_wants(&w->info, w->visible, code, parameter)) return 0;
    if (code == GUI_EVENT_RELEASE) return window_release(&w->close, &w->visible, 0, parameter);
    if (code != GUI_EVENT_CLICK && code != GUI_EVENT_MOTION) return 0;
    button_event(&w->close, code, parameter);
    scrollbar_event(&w->hbar, code, parameter);
    scrollbar_event(&w->vbar, code, parameter);
    // Claimed even when no control was hit.
    return 1;
}

// The plane is two tables across and two down (32 x 30 tiles each); the view wraps around it, and every
// read stays inside the 1 KB of one table.
void nametable_viewer_draw(nametable_viewer_t *w) {
    if (!w->visible) return;
    window_drawframe(&w->info, "Nametables", 1);
    button_draw(&w->close);
    scrollbar_draw(&w->hbar);
    scrollbar_draw(&w->vbar);
    palette_loadviewer();
    // Without a machine there is no memory to show, so the window stays an empty frame.
    if (!nes) return;
    // Bit 4 selects the pattern table for background tiles.
    const int pattern = (nes->control0 & 0x10) ? 1 : 0;
    u8 pixels[8][8];
    for (int i = 0; i < NT_ROWS; i++)
        for (int k = 0; k < NT_COLUMNS; k++) {
            // Wrapping makes a horizontal offset of 64 look the same as 0, while a vertical 64
            // shows row 4 first, as the plane is 60 rows high.
            const int tx = (k + ntx) % 64, ty = (i + nty) % 60;
            // For tx = 40, ty = 35 this gives table 3, column 8, row 5.
            const int table = (ty / 30) * 2 + tx / 32, col = tx % 32, row = ty % 30;
            const u32 nt = 0x2000 + static_cast<u32>(table) * 0x400;
            const int tile = ppumem_peek(nt + static_cast<u32>(row * 32 + col));
            // Attributes follow the 960 tile bytes, one byte for each 4 x 4 tiles.
            const int attr = ppumem_peek(nt + 960 + static_cast<u32>((row / 4) * 8 + col / 4));
            // Each 2 x 2 tile quarter has two bits: row 6, column 3 shifts by 4 + 2 = 6.
            const int a = (attr >> (((row & 2) << 1) | (col & 2))) & 3;
            draw_tile_pixels(pattern, tile, pixels);
            const int x0 = w->info.x + 1 + 8 * k, y0 = w->info.y + 10 + 8 * i;
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 8; x++) gui_draw_pixel(4 * a + pixels[y][x], x0 + x, y0 + y);
        }
}
