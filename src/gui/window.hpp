// The window convention shared by every dialog and debug window, and a plain window with only its title and
// closing button (the paths window).
#pragma once
#include "gui/button.hpp"

struct window_t {
    gui_obj_t info;
    char title[64];
    button_t done;  // "Done" or "X"
    int save;       // 1: closing saves the configuration
    int visible;
};

// Frame in colour 7, title bar in colour 2, the title at (x + 2, y + 2); nothing while hidden.
void window_drawframe(const gui_obj_t *info, const char *title, int visible);
// 1 when a visible window should pass the event to its children: clicks and motion only inside it,
// releases always, GUI_EVENT_OPEN always.
int window_wants(const gui_obj_t *info, int visible, int code, u32 parameter);

// A release to a window's closing button: when it activates, the window hides and saves the configuration if
// `save` is set; 1 then.
int window_release(button_t *close, int *visible, int save, u32 parameter);
// The header of a window record: type 9 at (x, y), w x h, with its typed routines.
void window_header(gui_obj_t *info, int x, int y, int w, int h, gui_draw_t draw, gui_event_t event);

void window_create(window_t *window, const char *title, int x, int y, int w, int h, const char *close, int cx, int cy,
                   int save);
// The closing button acts on release: the window hides and, if it should, saves the configuration.
int window_event(window_t *window, int code, u32 parameter);
void window_draw(window_t *window);
