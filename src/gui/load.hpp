// The ROM browser ("Load ROM"): image files and subdirectories of the current directory, the chosen file's
// type lines, and loading through loadrom.
#pragma once
#include <cstddef>

#include "gui/button.hpp"
#include "gui/edit.hpp"
#include "gui/list.hpp"
#include "gui/text.hpp"

struct load_t {
    gui_obj_t info;
    button_t close;  // "X"
    button_t load;   // "Load"
    text_t path;
    text_t info1, info2;
    list_t files;
    list_t dirs;
    edit_t filename;
    int visible;
};

void load_create(load_t *window);  // `window` is zeroed memory, inside the menu bar record
int load_event(load_t *window, int code, u32 parameter);
void load_draw(load_t *window);

// 1 when the name ends (ignoring case) with one of the image endings the browser offers.
int load_accepted(const char *name);
// The directory reached from current (ending in "/") through entry: "..", a drive "[x:]" or a subdirectory;
// the result ends in "/". 0 on success, 1 when it would not fit in size bytes (logged; out unchanged).
int load_changedir(const char *current, const char *entry, char *out, size_t size);
// The two type lines of the image file at path, from its header; 1 when it cannot be opened (lines unchanged).
int load_typeinfo(const char *path, char *line1, char *line2, size_t size);
