// Window frames and plain windows.
#include "gui/window.hpp"

#include <cstdio>
#include <cstring>

#include "gui/gui2_draw.hpp"
#include "shell/config.hpp"

// Gives windows their common look and closing behaviour in two ways. Dialogs with their own record
// fill its header with window_header, filter events with window_wants and close through
// window_release. A window_t needs none of that from its user: window_create ties its button to
// close_window, and window_event only forwards events. In both, closing just clears the visible
// flag, so the record stays ready to be shown again.
void window_drawframe(const gui_obj_t *info, const char *title, int visible) {
    if (!visible) return;
    gui_draw_border(7, info->x, info->y, info->w, info->h);
    gui_draw_border(2, info->x, info->y, info->w, 9);
    gui_draw_text(4, info->x + 2, info->y + 2, title);
}

int window_wants(const gui_obj_t *info, int visible, int code, u32 parameter) {
    if (!visible) return 0;
    switch (code) {
        case GUI_EVENT_CLICK:
        case GUI_EVENT_DBLCLICK:
        case GUI_EVENT_MOTION:
            return mouseinrange(info, parameter);
        // Releases skip the range test, so a button pressed inside the window still hears of a
        // release outside it.
        case GUI_EVENT_RELEASE:
        case GUI_EVENT_OPEN:
            return 1;
        default:
            return 0;
    }
}

int window_release(button_t *close, int *visible, int save, u32 parameter) {
    // A result of 0 leaves the window open and lets the caller offer the release to its other
    // buttons, as the tracer does.
    if (button_event(close, GUI_EVENT_RELEASE, parameter) <= 0) return 0;
    *visible = 0;
    if (save) config_save();
    return 1;
}

// Sets header fields only and clears nothing, so the caller must fill in the rest of its record.
void window_header(gui_obj_t *info, int x, int y, int w, int h, gui_draw_t draw, gui_event_t event) {
    info->type = GUI_WINDOW;
    info->x = x;
    info->y = y;
    info->w = w;
    info->h = h;
    info->draw = draw;
    info->event = event;
}

static void close_window(void *user) {
    window_t *window = static_cast<window_t *>(user);
    window->visible = 0;
    if (window->save) config_save();
}

void window_create(window_t *window, const char *title, int x, int y, int w, int h, const char *close, int cx, int cy,
                   int save) {
    // Clearing the record also leaves the window hidden. The title must not be null and is cut to
    // 63 characters.
    std::memset(window, 0, sizeof(*window));
    window->info.type = GUI_WINDOW;
    window->info.x = x;
    window->info.y = y;
    window->info.w = w;
    window->info.h = h;
    window->info.draw = gui_draw_as<window_t, window_draw>;
    window->info.event = gui_event_as<window_t, window_event>;
    std::snprintf(window->title, sizeof(window->title), "%s", title);
    button_create(&window->done, close, cx, cy, close_window);
    // close_window casts this pointer back to the window, so it must be set before the button can
    // activate.
    window->done.user = window;
    window->save = save;
}

int window_event(window_t *window, int code, u32 parameter) {
    if (!window_wants(&window->info, window->visible, code, parameter)) return 0;
    // Unlike the larger dialogs, a click on the bare window area gives 0; only a positive button
    // result counts as taken.
    return button_event(&window->done, code, parameter) > 0;
}

void window_draw(window_t *window) {
    if (!window->visible) return;
    window_drawframe(&window->info, window->title, window->visible);
    button_draw(&window->done);
}
