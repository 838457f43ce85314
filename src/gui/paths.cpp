// Paths window.
#include "gui/paths.hpp"

// Gives a plain window its own title, size and handlers; events and drawing pass straight through
// to the general window code.
void paths_create(window_t *window) {
    window_create(window, "paths Configuration", 20, 40, 200, 100, "Done", 184, 124, 1);
    window->info.draw = gui_draw_as<window_t, paths_draw>;
    window->info.event = gui_event_as<window_t, paths_event>;
}

int paths_event(window_t *window, int code, u32 parameter) { return window_event(window, code, parameter); }

void paths_draw(window_t *window) { window_draw(window); }
