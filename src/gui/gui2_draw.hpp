// Drawing primitives of the menu screen (8-bit, menu colour n stored as 192 + n) and the 16-bit overlay variants.
#pragma once
#include "types.hpp"

extern const u32 gui_palette[42];

void gui_draw_setscreen(u8 *buffer, int pitch);
void gui_draw_setscreensize(int width, int height);
u8 *gui_draw_getscreen();
int gui_draw_getscreenpitch();
int gui_draw_getscreenwidth();
int gui_draw_getscreenheight();
void gui_draw_pixel(int colour, int x, int y);
void gui_draw_hline(int colour, int x, int y, int length);
void gui_draw_vline(int colour, int x, int y, int length);
void gui_draw_fillbox(int colour, int x, int y, int w, int h);
void gui_draw_box(int colour, int x, int y, int w, int h);
void gui_draw_border(int colour, int x, int y, int w, int h);
void gui_draw_borderpressed(int colour, int x, int y, int w, int h);
void gui_draw_button(const char *caption, int x, int y, int w, int h);
void gui_draw_buttonpressed(const char *caption, int x, int y, int w, int h);
void gui_draw_window(const char *title, int x, int y, int w, int h);
void gui_draw_char(int colour, int x, int y, char character);
void gui_draw_text(int colour, int x, int y, const char *text);
void gui_draw_text2(int colour, int x, int y, int count, const char *text);
void gui_draw_text_highlight(int colour, int background, int x, int y, const char *text);
void gui_draw_text2_highlight(int colour, int background, int x, int y, int count, const char *text);
void gui_draw_cursor();
void gui_draw_pixel32(u16 *buffer, int pitch, int colour, int x, int y);
void gui_draw_char32(u16 *buffer, int pitch, int colour, int x, int y, char character);
void gui_draw_text32(u16 *buffer, int pitch, int colour, int x, int y, const char *text);
