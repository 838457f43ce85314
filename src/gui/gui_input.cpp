// Hot-key bindings.
#include "gui/gui_input.hpp"

#include "gui/window.hpp"
#include "shell/config.hpp"

// Lets the user rebind the hot keys. Releasing a row's "Set" button makes gui_input_event record
// that row in capture; gui_input_draw then polls for a held key on each draw and stores it in
// config.guikeys. Labels, rows and config.guikeys share one index order, so they must be changed
// together.
static constexpr const char *labels[GUI_INPUT_ROWS] = {"Menu",      "Load State", "Save State",
                                                       "Disk Flip", "Screenshot", "Fast Forward"};

// Reads the current bindings once; later changes reach the fields only through keyrow_show.
void gui_input_create(gui_input_t *w) {
    window_header(&w->info, 65, 40, 130, 132, gui_draw_as<gui_input_t, gui_input_draw>,
                  gui_event_as<gui_input_t, gui_input_event>);
    button_create(&w->done, "Done", 159, 157, nullptr);
    for (int i = 0; i < GUI_INPUT_ROWS; i++)
        keyrow_create(&w->rows[i], labels[i], 68, 55 + 12 * i, 142, 53 + 12 * i, config.guikeys[i]);
    w->capture = 0;
    w->visible = 0;
}

int gui_input_event(gui_input_t *w, int code, u32 parameter) {
    if (!w->visible) return 0;
    // Swallows all events while a key is awaited, even those outside the window, so "Done" cannot
    // act before a key is taken.
    if (w->capture) return 1;
    if (code == GUI_EVENT_CLICK || code == GUI_EVENT_MOTION) {
        if (!mouseinrange(&w->info, parameter)) return 0;
        button_event(&w->done, code, parameter);
        for (keyrow_t &r : w->rows) {
            edit_event(&r.field, code, parameter);
            button_event(&r.set, code, parameter);
        }
        return 1;
    }
    // Not tested against the window's area, so the buttons also hear of a release after the
    // pointer has left it.
    if (code == GUI_EVENT_RELEASE) {
        if (window_release(&w->done, &w->visible, 1, parameter)) return 1;
        // Stored as index + 1 because 0 means none: "Save State", row 2, gives 3.
        for (int i = 0; i < GUI_INPUT_ROWS; i++)
            if (button_event(&w->rows[i].set, code, parameter) > 0) w->capture = 1 + i;
        return 1;
    }
    return 0;
}

void gui_input_draw(gui_input_t *w) {
    if (!w->visible) return;
    window_drawframe(&w->info, "GUI Input Config", 1);
    button_draw(&w->done);
    for (keyrow_t &r : w->rows) {
        text_draw(&r.label);
        edit_draw(&r.field);
        button_draw(&r.set);
    }
    if (!w->capture) return;
    // Drawn last so that the box lies over the rows.
    keycapture_draw();
    const int key = keycapture_key();
    if (key < 0) return;
    // Written straight into the configuration, with no separate apply step and no comparison with
    // the other rows.
    config.guikeys[w->capture - 1] = key;
    keyrow_show(&w->rows[w->capture - 1], key);
    w->capture = 0;
}
