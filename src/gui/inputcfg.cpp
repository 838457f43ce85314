// Joypad key bindings.
#include "gui/inputcfg.hpp"

#include <cstdio>

#include "gui/gui2_draw.hpp"
#include "gui/window.hpp"
#include "platform/input.hpp"
#include "shell/config.hpp"

// Edits the joypad bindings and lends its row and key-capture helpers to the hot-key window. A
// released "Set" button leaves a row number in capture; from then on input_event swallows events,
// and input_draw looks for a held key, stores it in config.joypadkeys and ends the capture. A
// capture therefore advances only while the window is being drawn.
static constexpr const char *labels[INPUT_ROWS] = {"A", "B", "Select", "Start", "Up", "Down", "Left", "Right"};

// Changes the shown text only; the caller stores the setting itself.
void keyrow_show(keyrow_t *row, int key) { std::snprintf(row->field.text, sizeof(row->field.text), "%d", key); }

void keyrow_create(keyrow_t *row, const char *label, int lx, int ly, int fx, int fy, int key) {
    text_create(&row->label, lx, ly, label);
    edit_create(&row->field, fx, fy, 21, 0, nullptr);
    button_create(&row->set, "Set", fx + 26, fy, nullptr);
    keyrow_show(row, key);
}

// The second, 9-pixel-high panel is painted over the top of the first to make a title bar.
void keycapture_draw() {
    gui_draw_border(7, 92, 70, 90, 40);
    gui_draw_border(2, 92, 70, 90, 9);
    gui_draw_text(4, 94, 72, "Press New Key");
}

// With several keys held the lowest index wins. Index 0 is a real key, so callers test for a
// negative result, not for zero.
int keycapture_key() {
    for (int k = 0; k < JOYKEYS; k++)
        if (joykeys[k]) return k;
    return -1;
}

void input_create(inputcfg_t *w) {
    window_header(&w->info, 15, 40, 206, 132, gui_draw_as<inputcfg_t, input_draw>,
                  gui_event_as<inputcfg_t, input_event>);
    button_create(&w->done, "Done", 185, 160, nullptr);
    text_create(&w->player[0], 18, 53, "Player 1");
    text_create(&w->player[1], 123, 53, "Player 2");
    // Player 2's column is the same layout moved 105 pixels to the right.
    for (int p = 0; p < 2; p++)
        for (int i = 0; i < INPUT_ROWS; i++)
            keyrow_create(&w->rows[p][i], labels[i], 18 + 105 * p, 65 + 12 * i, 60 + 105 * p, 63 + 12 * i,
                          config.joypadkeys[p][i]);
    w->capture = 0;
    w->visible = 0;
}

int input_event(inputcfg_t *w, int code, u32 parameter) {
    if (!w->visible) return 0;
    // A pending capture holds the window: nothing else happens until a key is taken.
    if (w->capture) return 1;
    if (code == GUI_EVENT_CLICK || code == GUI_EVENT_MOTION) {
        if (!mouseinrange(&w->info, parameter)) return 0;
        button_event(&w->done, code, parameter);
        for (auto &player : w->rows)
            for (keyrow_t &r : player) {
                edit_event(&r.field, code, parameter);
                button_event(&r.set, code, parameter);
            }
        return 1;
    }
    if (code == GUI_EVENT_RELEASE) {
        if (window_release(&w->done, &w->visible, 1, parameter)) return 1;
        // Packs player and row into one number from 1 up: player 2's "Start" (p = 1, i = 3) gives
        // 1 + 8 + 3 = 12. The 8 must stay equal to INPUT_ROWS, by which input_draw unpacks it.
        for (int p = 0; p < 2; p++)
            for (int i = 0; i < INPUT_ROWS; i++)
                if (button_event(&w->rows[p][i].set, code, parameter) > 0) w->capture = 1 + 8 * p + i;
        return 1;
    }
    return 0;
}

void input_draw(inputcfg_t *w) {
    if (!w->visible) return;
    window_drawframe(&w->info, "Input Configuration", 1);
    button_draw(&w->done);
    text_draw(&w->player[0]);
    text_draw(&w->player[1]);
    for (auto &player : w->rows)
        for (keyrow_t &r : player) {
            text_draw(&r.label);
            edit_draw(&r.field);
            button_draw(&r.set);
        }
    if (!w->capture) return;
    keycapture_draw();
    const int key = keycapture_key();
    if (key < 0) return;
    // Reverses the packing: 12 gives 11 / 8 = 1 and 11 % 8 = 3, player 2's "Start".
    const int p = (w->capture - 1) / INPUT_ROWS, i = (w->capture - 1) % INPUT_ROWS;
    config.joypadkeys[p][i] = key;
    keyrow_show(&w->rows[p][i], key);
    w->capture = 0;
}
