// Drawing primitives of the menu screen (8-bit, menu colour n stored as 192 + n) and the 16-bit overlay variants.
#pragma once
#include "types.hpp"

// Offers two drawing paths that share colour numbers and glyphs. Calls without a buffer argument
// draw into the screen last given to gui_draw_setscreen and are clipped to its set size. The calls
// ending in 32 are handed a 16-bit buffer each time and do not clip by position.
constexpr int GUI_PALETTE_COLOURS = 41;
// Sizes both font tables, which run in parallel: entry i of gui_font_map is the code of glyph i,
// so a glyph is added to both at the same index.
constexpr int GUI_FONT_GLYPHS = 80;
// May not exceed GUI_FONT_GLYPHS, as the lookup reads the map up to it.
constexpr int GUI_FONT_SEARCHED = 78;
// Glyph only; text advances by this plus 1.
constexpr int gui_font_char_width = 5;
constexpr int gui_font_char_height = 5;

extern const u32 gui_palette[42];  // 0xRRGGBB menu colours, then a terminator with all bits set
extern const u8 gui_font[GUI_FONT_GLYPHS][5];
extern const u8 gui_font_map[GUI_FONT_GLYPHS];
extern const u8 cursor[10][10];

u16 gui_rgb565(u32 rgb);                   // 0xRRGGBB to RGB565
const u8 *gui_font_glyph(char character);  // blank glyph for anything not in the map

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
// Here and in the two calls below, pitch counts u16 elements, not bytes.
void gui_draw_pixel32(u16 *buffer, int pitch, int colour, int x, int y);
void gui_draw_char32(u16 *buffer, int pitch, int colour, int x, int y, char character);
void gui_draw_text32(u16 *buffer, int pitch, int colour, int x, int y, const char *text);
