// About window.
#include "gui/about.hpp"

#include <iterator>

#include "gui/window.hpp"

// Lays a fixed text out as rows of a window that starts hidden. Events that pass the window's
// filter go to its Done button, and drawing paints the frame, the button and then the rows.
const char *const about_text[] = {
    "vimbra 1.0 for the Dingoo A320",
    "",
    "NES and Famicom emulator with the",
    "Famicom Disk System and NSF music",
    "",
    "Written by the vimbra developers",
    "Source: the vimbra repository",
    "",
    "Thanks to the authors of the free",
    "test programs, homebrew games and",
    "hardware notes it was checked with",
    "",
    "Built with SDL 1.2, zlib, libpng",
    nullptr,
};
// The closing nullptr is not counted: 13 lines against 20 rows. A text too long for the window
// stops the build.
static_assert(std::size(about_text) - 1 <= ABOUT_LINES);

void about_create(about_t *w) {
    window_header(&w->info, 40, 20, 201, 190, gui_draw_as<about_t, about_draw>, gui_event_as<about_t, about_event>);
    button_create(&w->done, "Done", 205, 195, nullptr);
    constexpr size_t shown = std::size(about_text) - 1;
    // Rows past the text get an empty string, never the nullptr end mark; the last text row, 12,
    // sits at y 32 + 96 = 128.
    for (size_t i = 0; i < ABOUT_LINES; i++)
        text_create(&w->lines[i], 43, 32 + 8 * static_cast<int>(i), i < shown ? about_text[i] : "");
    w->visible = 0;
}

int about_event(about_t *w, int code, u32 parameter) {
    if (!window_wants(&w->info, w->visible, code, parameter)) return 0;
    if (code == GUI_EVENT_RELEASE) return window_release(&w->done, &w->visible, 0, parameter);
    // The comma drops the button's own result, so these events count as handled even off the
    // button.
    if (code == GUI_EVENT_CLICK || code == GUI_EVENT_MOTION) return button_event(&w->done, code, parameter), 1;
    return 0;
}

void about_draw(about_t *w) {
    if (!w->visible) return;
    window_drawframe(&w->info, "About", 1);
    button_draw(&w->done);
    for (text_t &t : w->lines) text_draw(&t);
}
