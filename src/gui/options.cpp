// Options window.
#include "gui/options.hpp"

#include "gui/window.hpp"
#include "shell/config.hpp"

// Edits three settings of the shared config. The controls take their starting state from config
// when the window is created, and their callbacks write straight back to it, so there is no
// separate apply step.
static constexpr const char *bioses[] = {"Nintendo FDS Bios (disksys.rom)", "HLE FDS Bios (hle_fds.bin)", nullptr};

static void changed(void *, int selected, int) {
    // The group reports its selection after a click in its box even if no option was hit, so a
    // negative index, meaning none, must not overwrite the setting.
    if (selected >= 0) config.fdsbios = selected;
}
static void showinfo(void *, int on) { config.showinfo = on; }
static void limitfps(void *, int on) { config.limitfps = on; }

void options_create(options_t *w) {
    window_header(&w->info, 20, 40, 200, 100, gui_draw_as<options_t, options_draw>,
                  gui_event_as<options_t, options_event>);
    button_create(&w->done, "Done", 184, 124, nullptr);
    // The option's index is the stored setting, 0 for the first entry of bioses, so reordering
    // that list changes what existing values mean.
    radiogroup_create(&w->fdsbios, 23, 52, "FDS Bios", config.fdsbios, bioses, changed);
    checkbox_create(&w->showinfo, 23, 80, "Show ROM Name/FPS at top", config.showinfo, showinfo);
    checkbox_create(&w->limitfps, 23, 90, "Limit FPS", config.limitfps, limitfps);
    w->visible = 0;
}

int options_event(options_t *w, int code, u32 parameter) {
    if (!window_wants(&w->info, w->visible, code, parameter)) return 0;
    if (code == GUI_EVENT_RELEASE) return window_release(&w->done, &w->visible, 1, parameter);
    if (code == GUI_EVENT_CLICK || code == GUI_EVENT_MOTION) {
        button_event(&w->done, code, parameter);
        radiogroup_event(&w->fdsbios, code, parameter);
        checkbox_event(&w->showinfo, code, parameter);
        checkbox_event(&w->limitfps, code, parameter);
        // Each control tests the position itself; the window claims the event even if none was
        // hit.
        return 1;
    }
    return 0;
}

void options_draw(options_t *w) {
    if (!w->visible) return;
    window_drawframe(&w->info, "Options", 1);
    button_draw(&w->done);
    radiogroup_draw(&w->fdsbios);
    checkbox_draw(&w->showinfo);
    checkbox_draw(&w->limitfps);
}
