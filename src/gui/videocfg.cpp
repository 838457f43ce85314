// Video mode window.
#include "gui/videocfg.hpp"

#include "gui/window.hpp"
#include "platform/video.hpp"
#include "shell/config.hpp"

// Lets the user switch between a window and full screen with immediate effect. The initial choice
// comes from config.windowed; a click in the group then reaches changed, which stores the choice
// and sets the display up again. Saving waits until the closing button is released.
static constexpr const char *modes[] = {"256x240 Windowed", "320x240 Fullscreen", nullptr};

// Every click in the group lands here, so choosing the mode shown again sets the display up anew.
static void changed(void *, int selected, int) {
    if (selected == 0) {
        config.windowed = 1;
    } else {
        // Index 1 sets both flags, whereas index 0 leaves config.fullscreen alone; config.windowed
        // is the one that decides the selection shown at creation.
        config.fullscreen = 1;
        config.windowed = 0;
    }
    // Comes last so that the configuration already holds the new choice when the display is set
    // up.
    video_reinit();
}

void video_create(videocfg_t *w) {
    window_header(&w->info, 15, 40, 220, 64, gui_draw_as<videocfg_t, video_draw>,
                  gui_event_as<videocfg_t, video_event>);
    button_create(&w->done, "Done", 201, 90, nullptr);
    radiogroup_create(&w->mode, 29, 52, "Video Mode", config.windowed ? 0 : 1, modes, changed);
    w->visible = 0;
}

int video_event(videocfg_t *w, int code, u32 parameter) {
    // This lets GUI_EVENT_OPEN through, but no case below takes it, so it ends in 0.
    if (!window_wants(&w->info, w->visible, code, parameter)) return 0;
    if (code == GUI_EVENT_RELEASE) return window_release(&w->done, &w->visible, 1, parameter);
    if (code == GUI_EVENT_CLICK || code == GUI_EVENT_MOTION) {
        button_event(&w->done, code, parameter);
        radiogroup_event(&w->mode, code, parameter);
        return 1;
    }
    return 0;
}

void video_draw(videocfg_t *w) {
    if (!w->visible) return;
    window_drawframe(&w->info, "Video Configuration", 1);
    button_draw(&w->done);
    radiogroup_draw(&w->mode);
}
