// Scroll bars.
#include "gui/scrollbar.hpp"

#include <cstring>

#include "gui/gui2_draw.hpp"

// Draws a scroll bar and turns clicks into steps. The bar does not know what it scrolls: the
// callback gets a direction (0 back, 1 forward) and an amount, and returns the new position.
// scrollbar_thumb scales that position by the range, for drawing and for hit tests alike.
void scrollbar_create(scrollbar_t *bar, int x, int y, int length, int horizontal, scroll_callback_t callback) {
    std::memset(bar, 0, sizeof(*bar));
    bar->info.type = GUI_SCROLLBAR;
    bar->info.x = x;
    bar->info.y = y;
    bar->info.w = horizontal ? length : 8;
    bar->info.h = horizontal ? 8 : length;
    bar->info.draw = gui_draw_as<scrollbar_t, scrollbar_draw>;
    bar->info.event = gui_event_as<scrollbar_t, scrollbar_event>;
    bar->horizontal = horizontal;
    bar->length = length;
    bar->callback = callback;
}

int scrollbar_thumb(const scrollbar_t *bar) {
    // Guards the division; a range of 0 means there is nothing to scroll, and no thumb is drawn.
    if (bar->range == 0) return 0;
    // With length 183, range 64 and position 32 this is 163 x 32 / 64 = 81.5, cut to 81.
    return static_cast<int>(static_cast<double>(bar->length - 20) * bar->position / bar->range);
}

static void scroll(scrollbar_t *bar, int direction, int amount, int extra) {
    // Without a callback the position stays as it is.
    if (bar->callback) bar->position = bar->callback(bar->user, direction, amount, extra);
    if (direction == 1 && bar->position < 0) bar->position = 0;
}

static bool inrect(u32 parameter, int x, int y, int w, int h) {
    // The pointer is packed as x in bits 0-7 and y in bits 8-15, so both run from 0 to 255.
    const int px = static_cast<int>(parameter & 0xFF), py = static_cast<int>((parameter >> 8) & 0xFF);
    return px >= x && px < x + w && py >= y && py < y + h;
}

int scrollbar_event(scrollbar_t *bar, int code, u32 parameter) {
    // A double click steps like a click, so fast clicking loses no steps.
    if (code != GUI_EVENT_CLICK && code != GUI_EVENT_DBLCLICK) return 0;
    const gui_obj_t &o = bar->info;
    const u32 button = (parameter >> 16) & 0xFF;
    // Buttons 3 and 4 scroll by 3 without a position test, so the owner decides when the bar
    // should receive them.
    if (button == 3) {
        scroll(bar, 0, 3, 4);
        return 1;
    }
    if (button == 4) {
        scroll(bar, 1, 3, 4);
        return 1;
    }
    const int px = static_cast<int>(parameter & 0xFF), py = static_cast<int>((parameter >> 8) & 0xFF);
    // The arrow zones lie along y whatever the orientation: a horizontal bar only ever steps back.
    if (px >= o.x && px < o.x + o.w) {
        if (py >= o.y && py <= o.y + 7) {
            scroll(bar, 0, 1, 4);
            return 1;
        }
        // The last 8 rows: for y = 31 and height 183, rows 206 to 213.
        if (py >= o.y + o.h - 8 && py < o.y + o.h) {
            scroll(bar, 1, 1, 4);
            return 1;
        }
    }
    const int t = scrollbar_thumb(bar);
    // This zone also covers the first arrow, so the arrows must be tested earlier or they would
    // move by 20 instead of 1.
    if (inrect(parameter, o.x, o.y, o.w, t + 8)) {
        scroll(bar, 0, 20, 0);
        return 1;
    }
    // The forward zone starts at t + 24 on the screen, not below the bar's own top.
    if (inrect(parameter, o.x, t + 24, o.w, o.h)) {
        scroll(bar, 1, 20, 0);
        return 1;
    }
    // A click on the bar that hits no zone is claimed without scrolling.
    return mouseinrange(&o, parameter);
}

void scrollbar_draw(scrollbar_t *bar) {
    const gui_obj_t &o = bar->info;
    const int len = bar->length;
    if (bar->horizontal) {
        gui_draw_border(2, o.x, o.y, len, 8);
        gui_draw_border(2, o.x, o.y, 8, 8);
        gui_draw_border(2, o.x + len - 8, o.y, 8, 8);
        gui_draw_char(4, o.x + 2, o.y + 2, '\x02');
        gui_draw_char(4, o.x + len - 6, o.y + 2, '\x03');
        // The thumb starts 9 pixels in, just past the 8-pixel arrow box.
        if (bar->range) gui_draw_border(2, o.x + 9 + scrollbar_thumb(bar), o.y, 8, 8);
        return;
    }
    gui_draw_border(2, o.x, o.y, 8, len);
    gui_draw_border(2, o.x, o.y, 8, 8);
    gui_draw_border(2, o.x, o.y + len - 8, 8, 8);
    gui_draw_char(4, o.x + 2, o.y + 2, '\x02');
    gui_draw_char(4, o.x + 2, o.y + len - 6, '\x03');
    if (bar->range) gui_draw_border(2, o.x, o.y + 9 + scrollbar_thumb(bar), 8, 8);
}
