// Pattern table viewer.
#include "gui/patterntable_viewer.hpp"

#include "gui/gui2_draw.hpp"
#include "gui/nametable_viewer.hpp"
#include "gui/palettecfg.hpp"
#include "gui/window.hpp"
#include "machine/nes.hpp"

// Paints the two pattern tables side by side, decoding each tile from PPU memory through the name
// table viewer's draw_tile_pixels. Pixel values 0-3 serve directly as colours. Positions are fixed
// on the screen and do not follow the window: tile 37 of table 1 goes to x = 4 + 40 + 128 = 172, y
// = 40 + 16 = 56.
void draw_tile(int table, int tile) {
    u8 pixels[8][8];
    draw_tile_pixels(table, tile, pixels);
    const int x0 = 4 + 8 * (tile % 16) + 128 * table, y0 = 40 + 8 * (tile / 16);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) gui_draw_pixel(pixels[y][x], x0 + x, y0 + y);
}

void patterntable_viewer_create(patterntable_viewer_t *w) {
    window_header(&w->info, 3, 21, 250, 210, gui_draw_as<patterntable_viewer_t, patterntable_viewer_draw>,
                  gui_event_as<patterntable_viewer_t, patterntable_viewer_event>);
    button_create(&w->close, "X", 244, 21, nullptr);
    w->visible = 0;
}

int patterntable_viewer_event(patterntable_viewer_t *w, int code, u32 parameter) {
    if (!window_wants(&w->info, w->visible, code, parameter)) return 0;
    if (code == GUI_EVENT_RELEASE) return window_release(&w->close, &w->visible, 0, parameter);
    // The button's own result is dropped, so the window claims the event either way.
    if (code == GUI_EVENT_CLICK || code == GUI_EVENT_MOTION) return button_event(&w->close, code, parameter), 1;
    return 0;
}

void patterntable_viewer_draw(patterntable_viewer_t *w) {
    if (!w->visible) return;
    window_drawframe(&w->info, "Pattern Tables", 1);
    button_draw(&w->close);
    palette_loadviewer();
    // Without a machine only the frame and the close button appear.
    if (!nes) return;
    for (int table = 0; table < 2; table++)
        for (int t = 0; t < 256; t++) draw_tile(table, t);
}
