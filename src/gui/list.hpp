// A scrolling list of text entries, filled by its owner's enumerator.
#pragma once
#include "gui/scrollbar.hpp"

constexpr int LIST_ENTRIES = 7168;
constexpr int LIST_ENTRY = 512;

struct list_t;
// Mode 1 starts a scan and mode 0 returns its next string; mode 3 starts a second scan whose strings (mode 2)
// are shown as "[name]". For modes 1 and 3 a null result means "go ahead", anything else "not offered";
// for modes 0 and 2 null ends the scan.
using list_enumerator_t = const char *(*)(list_t *list, int mode);
using list_callback_t = void (*)(void *user, const char *entry);  // entry none: the list was refilled

struct list_t {
    gui_obj_t info;
    scrollbar_t bar;
    char entries[LIST_ENTRIES][LIST_ENTRY];
    int selected;  // -1 none
    int top;       // first visible entry
    int count;
    char path[1024];  // for the owner's enumerator; the configuration's "ROM Path" at creation
    list_enumerator_t enumerator;
    list_callback_t click;
    list_callback_t dblclick;
    void *user;
};

// The status an enumerator gives for a mode it does not offer.
extern const char list_refused[];

void list_create(list_t *list, int x, int y, int w, int h, list_enumerator_t enumerator);
// The bar first; a press inside selects the row under the pointer (or the last entry) and calls back;
// GUI_EVENT_OPEN refills, with ".." first when the parameter is not 0.
int list_event(list_t *list, int code, u32 parameter);
void list_draw(list_t *list);
// Rows shown at once.
int list_rows(const list_t *list);
// Moves the top so that entry index is shown (a long list keeps its chosen entry in view).
void list_show(list_t *list, int index);
