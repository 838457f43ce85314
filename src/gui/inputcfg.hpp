// "Input Configuration": the keys of joypads 1 and 2, each set by capturing the next held key.
#pragma once
#include "gui/button.hpp"
#include "gui/edit.hpp"
#include "gui/text.hpp"

// One binding: its label, the key number shown in a field, and the "Set" button that starts a capture.
struct keyrow_t {
    text_t label;
    edit_t field;
    button_t set;
};

constexpr int INPUT_ROWS = 8;

struct inputcfg_t {
    gui_obj_t info;
    button_t done;
    text_t player[2];
    keyrow_t rows[2][INPUT_ROWS];  // A, B, Select, Start, Up, Down, Left, Right
    int capture;                   // 0 none, 1-8 player 1's rows, 9-16 player 2's
    int visible;
};

void input_create(inputcfg_t *window);
int input_event(inputcfg_t *window, int code, u32 parameter);
// Also takes a pending capture: the first held key of the snapshot becomes the row's setting.
void input_draw(inputcfg_t *window);

// Shared with the hot-key window.
void keyrow_create(keyrow_t *row, const char *label, int lx, int ly, int fx, int fy, int key);
void keyrow_show(keyrow_t *row, int key);
// The "Press New Key" box, and the first held key of the snapshot (index 0-369), or -1.
void keycapture_draw();
int keycapture_key();
