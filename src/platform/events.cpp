/*
 * Turns pointer positions and button changes into GUI events whose parameter packs x, y and either
 * the movement or a button code into one word, and counts quit requests.
 */
#include "platform/events.hpp"

#include "gui/gui2.hpp"
#include "platform/input.hpp"
#include "shell/vimbra.hpp"

u32 downtime, lastdowntime;

static constexpr int screenscale = 1;

static int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

static u32 buttoncode(int button) {
    switch (button) {
    case 1: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    default: return 0;
    }
}

void events_motion(int x, int y, int xrel, int yrel) {
    int nx = clamp255(x / screenscale + static_cast<i8>(xrel));
    int ny = clamp255(y / screenscale + static_cast<i8>(yrel));
    joyx = nx;
    joyy = ny;
    u32 param = static_cast<u32>(nx) | static_cast<u32>(ny) << 8 | (static_cast<u32>(xrel) & 0xFF) << 16 |
                (static_cast<u32>(yrel) & 0xFF) << 24;
    gui2_event(GUI_EVENT_MOTION, param);
}

void events_button(int down, int x, int y, int button, u32 ticks) {
    u32 param = static_cast<u32>(x / screenscale) | static_cast<u32>(y / screenscale) << 8 | buttoncode(button) << 16;
    if (!down) {
        gui2_event(GUI_EVENT_RELEASE, param);
        return;
    }
    downtime = ticks;
    // A double click leaves lastdowntime alone, so a third press is measured from the first:
    // presses at 1000, 1200 and 1300 ms give click, double click, click.
    bool dbl = downtime - lastdowntime < 250u;
    if (!dbl) lastdowntime = downtime;
    gui2_event(dbl ? GUI_EVENT_DBLCLICK : GUI_EVENT_CLICK, param);
}

void events_quit() { quit++; }
