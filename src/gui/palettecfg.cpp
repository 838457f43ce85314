// Palette window.
#include "gui/palettecfg.hpp"

#include <cstdio>

#include "gui/gui2_draw.hpp"
#include "gui/window.hpp"
#include "platform/video.hpp"
#include "ppu/palette.hpp"
#include "shell/config.hpp"

// Copies the current palette into the display entries used by the swatches and viewers, and runs
// the window that shows its hue and saturation. Creating the window generates the palette from
// config; each draw reloads the display entries, so they follow the palette as it stands.
void palette_loadviewer() {
    for (int i = 0; i < 64; i++) {
        const u8 *c = palette[i];
        // Packs 8-bit red, green and blue into 5, 6 and 5 bits: (255, 128, 0) becomes 0xF800 +
        // 0x0400 = 0xFC00.
        video_setpalentry(128 + i, static_cast<u16>((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | (c[2] >> 3)));
    }
}

void palette_create(palettecfg_t *w) {
    window_header(&w->info, 35, 60, 140, 95, gui_draw_as<palettecfg_t, palette_draw>,
                  gui_event_as<palettecfg_t, palette_event>);
    button_create(&w->done, "Done", 139, 140, nullptr);
    text_create(&w->huelabel, 38, 75, "Hue:");
    text_create(&w->satlabel, 38, 85, "Saturation:");
    edit_create(&w->hue, 108, 72, 28, 0, nullptr);
    edit_create(&w->saturation, 108, 82, 28, 0, nullptr);
    palette_generate(config.palhue, config.palsat);
    // The fields get their text here; drawing does not refresh it from config.
    std::snprintf(w->hue.text, sizeof(w->hue.text), "%d", config.palhue);
    std::snprintf(w->saturation.text, sizeof(w->saturation.text), "%d", config.palsat);
    w->visible = 0;
}

int palette_event(palettecfg_t *w, int code, u32 parameter) {
    if (!window_wants(&w->info, w->visible, code, parameter)) return 0;
    if (code == GUI_EVENT_RELEASE) return window_release(&w->done, &w->visible, 0, parameter);
    if (code == GUI_EVENT_CLICK || code == GUI_EVENT_MOTION) return button_event(&w->done, code, parameter), 1;
    return 0;
}

void palette_draw(palettecfg_t *w) {
    if (!w->visible) return;
    window_drawframe(&w->info, "Palette", 1);
    button_draw(&w->done);
    text_draw(&w->huelabel);
    text_draw(&w->satlabel);
    edit_draw(&w->hue);
    edit_draw(&w->saturation);
    palette_loadviewer();
    // Sixteen swatches to a row: colour 37 lands in column 5, row 2, at offset (46, 58) from the
    // window's corner.
    for (int i = 0; i < 64; i++)
        gui_draw_fillbox(192 + i, w->info.x + 6 + 8 * (i % 16), w->info.y + 42 + 8 * (i / 16), 8, 8);
}
