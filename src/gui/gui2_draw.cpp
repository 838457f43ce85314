// Placeholder drawing primitives until the menu drawing lands.
#include "gui/gui2_draw.hpp"

const u32 gui_palette[42] = {0};
static u8 *screen;
static int pitch, screen_width = 256, screen_height = 240;

void gui_draw_setscreen(u8 *buffer, int p) {
    screen = buffer;
    pitch = p;
}
void gui_draw_setscreensize(int width, int height) {
    screen_width = width;
    screen_height = height;
}
u8 *gui_draw_getscreen() { return screen; }
int gui_draw_getscreenpitch() { return pitch; }
int gui_draw_getscreenwidth() { return screen_width; }
int gui_draw_getscreenheight() { return screen_height; }
void gui_draw_pixel(int, int, int) {}
void gui_draw_hline(int, int, int, int) {}
void gui_draw_vline(int, int, int, int) {}
void gui_draw_fillbox(int, int, int, int, int) {}
void gui_draw_box(int, int, int, int, int) {}
void gui_draw_border(int, int, int, int, int) {}
void gui_draw_borderpressed(int, int, int, int, int) {}
void gui_draw_button(const char *, int, int, int, int) {}
void gui_draw_buttonpressed(const char *, int, int, int, int) {}
void gui_draw_window(const char *, int, int, int, int) {}
void gui_draw_char(int, int, int, char) {}
void gui_draw_text(int, int, int, const char *) {}
void gui_draw_text2(int, int, int, int, const char *) {}
void gui_draw_text_highlight(int, int, int, int, const char *) {}
void gui_draw_text2_highlight(int, int, int, int, int, const char *) {}
void gui_draw_cursor() {}
void gui_draw_pixel32(u16 *, int, int, int, int) {}
void gui_draw_char32(u16 *, int, int, int, int, char) {}
void gui_draw_text32(u16 *, int, int, int, int, const char *) {}
