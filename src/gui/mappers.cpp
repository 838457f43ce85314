// Board switches window.
#include "gui/mappers.hpp"

#include <cstdio>

#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "gui/window.hpp"
#include "machine/nes.hpp"

// Shows a window with check boxes for the DIP switches of a mapper 105 board, or one line of text
// for other images. eventboard() decides which of the two is drawn and whether clicks reach the
// boxes. A click goes from the box to setdip(), which reads the board's bytes, changes one bit and
// writes them back, so the board stays the owner of the setting.
static bool eventboard() { return nes && nes->rom && nes->rom->mapper == 105 && nes->mapper && nes->mapper->state; }

// The board keeps the switches; the boxes only flip one bit of what it holds.
static void setdip(int k, int on) {
    if (!eventboard()) return;
    // Call 3 fills the buffer from the board and call 2 hands it back, so the read has to come
    // first or the other switches would be lost.
    u8 dip[256] = {};
    nes->mapper->state(3, dip);
    // With dip[0] at 5, switching k = 1 on gives 7, and switching k = 2 off gives 1.
    dip[0] = static_cast<u8>(on ? dip[0] | (1 << k) : dip[0] & ~(1 << k));
    nes->mapper->state(2, dip);
}

void mappers_create(mappers_t *w) {
    window_header(&w->info, 20, 40, 200, 100, gui_draw_as<mappers_t, mappers_draw>,
                  gui_event_as<mappers_t, mappers_event>);
    button_create(&w->done, "Done", 184, 124, nullptr);
    text_create(&w->nothing, 23, 53, "Nothing to configure.");
    text_create(&w->timelimit, 23, 53, "Time Limit");
    for (int k = 0; k < 4; k++) {
        char caption[8];
        // Captions count from 1 while k counts from 0, so bit 0 is "DIP1".
        std::snprintf(caption, sizeof(caption), "DIP%d", k + 1);
        checkbox_create(&w->dip[k], 23, 63 + 10 * k, caption, 0, nullptr);
    }
    w->visible = 0;
}

int mappers_event(mappers_t *w, int code, u32 parameter) {
    // Only while shown and only inside the window: the boxes lie under other windows' lists.
    if (!window_wants(&w->info, w->visible, code, parameter)) return 0;
    if (code == GUI_EVENT_RELEASE) return window_release(&w->done, &w->visible, 1, parameter);
    if (code != GUI_EVENT_CLICK && code != GUI_EVENT_MOTION) return 0;
    button_event(&w->done, code, parameter);
    if (eventboard())
        for (int k = 0; k < 4; k++)
            if (checkbox_event(&w->dip[k], code, parameter) > 0) setdip(k, w->dip[k].on);
    return 1;
}

void mappers_draw(mappers_t *w) {
    if (!w->visible) return;
    const bool loaded = nes && nes->rom, board = eventboard();
    // Without an image not even the title.
    window_drawframe(&w->info, !loaded ? "" : board ? "NES-EVENT Configuration" : "Mapper Configuration", 1);
    button_draw(&w->done);
    if (!loaded) return;
    if (board) {
        text_draw(&w->timelimit);
        for (checkbox_t &c : w->dip) checkbox_draw(&c);
    } else {
        text_draw(&w->nothing);
    }
}
