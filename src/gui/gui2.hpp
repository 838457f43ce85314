// Menu interface entry points, the object header every menu object starts with, and the hot keys.
#pragma once
#include "types.hpp"

enum {
    GUI_EVENT_DBLCLICK = 8,
    GUI_EVENT_CLICK = 16,
    GUI_EVENT_RELEASE = 32,
    GUI_EVENT_MOTION = 64,
    GUI_EVENT_OPEN = 256,
};

// Object kinds; nothing dispatches on them, they only name what a record is.
enum {
    GUI_BUTTON = 1,
    GUI_EDIT = 2,
    GUI_STATIC = 3,
    GUI_MENU = 4,
    GUI_MENUITEM = 5,
    GUI_MENUBAR = 6,
    GUI_LIST = 7,
    GUI_SCROLLBAR = 8,
    GUI_WINDOW = 9,
};

struct gui_obj_t;
using gui_draw_t = void (*)(gui_obj_t *object);
using gui_event_t = int (*)(gui_obj_t *object, int code, u32 parameter);  // > 0: handled or activated

// First member of every menu, item, widget, window and of the menu bar.
struct gui_obj_t {
    u32 type;
    u32 reserved;
    i32 x, y, w, h;
    gui_draw_t draw;
    gui_event_t event;
};

// Header routines for a record whose typed routines take the record itself; the header is its first member.
template <typename T, void (*F)(T *)>
void gui_draw_as(gui_obj_t *object) {
    F(reinterpret_cast<T *>(object));
}
template <typename T, int (*F)(T *, int, u32)>
int gui_event_as(gui_obj_t *object, int code, u32 parameter) {
    return F(reinterpret_cast<T *>(object), code, parameter);
}

struct menubar_t;
extern menubar_t *root;
extern int mousex, mousey;

void gui2_init();
void gui2_kill();
void gui2_event(int code, u32 parameter);
void gui2_draw(u8 *buffer, int pitch);
void gui2_poll();

// 1 when the pointer of an event parameter (x bits 0-7, y bits 8-15) lies inside the object.
int mouseinrange(const gui_obj_t *object, u32 parameter);
void gui_obj_draw(gui_obj_t *object);
int gui_obj_event(gui_obj_t *object, int code, u32 parameter);

// The one line under the menu that says why a game was refused or stopped; cleared by the next press.
void gui2_setmessage(const char *text);
const char *gui2_message();

// How often the load-state, save-state and screenshot hot keys have acted, in that order.
extern u32 gui2_hotkey_actions[3];
