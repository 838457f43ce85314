// Drawing primitives of the menu screen and the 16-bit overlay variants, the 5x5 font and the menu palette.
#include "gui/gui2_draw.hpp"

#include <array>

#include "platform/input.hpp"

// Paints the menu as 8-bit pixels and overlay text as 16-bit ones. The 8-bit calls share one
// target: gui_draw_setscreen gives the buffer, gui_draw_setscreensize the limits, and lines,
// boxes, panels and text all end in gui_draw_pixel, which clips. The overlay calls ignore that
// target, take buffer and pitch as arguments and turn colours into RGB565 through gui_palette.
// Both sorts get letter shapes from gui_font_glyph. There are no layers, so whatever is drawn
// later covers what came before.
const u32 gui_palette[42] = {
    0x000000, 0x404040, 0x808080, 0xC0C0C0, 0xFFFFFF,            // 0-4: black, shadow, faces, edges, text
    0x800000, 0x008000, 0x000080, 0xC00000, 0x00C000, 0x0000C0,  // 5-10: 7 dialog bodies, 8 and 10 disk
    0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xC0C000,            // 11-15
    0xFF8000, 0xE07000, 0xFF9010, 0xFF00FF, 0x00FFFF,            // 16-20: 16-18 the pointer
    0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000,  // 21-26
    0x000000, 0x000000, 0x000000, 0x000000, 0x000000,            // 27-31
    0x000080, 0x000090, 0x0000A0, 0x0000B0, 0x0000C0,            // 32-36: the menu bar's blue ramp
    0x0000D0, 0x0000E0, 0x0000F0, 0x0000FF,                      // 37-40
    ~0u,                                                         // end: all bits set
};

// One glyph per map entry, five rows from the top, bit 4 the leftmost column.
const u8 gui_font[GUI_FONT_GLYPHS][5] = {
    {0x00, 0x00, 0x00, 0x00, 0x00},  // 20
    {0x0E, 0x13, 0x15, 0x19, 0x0E},  // 30
    {0x04, 0x0C, 0x04, 0x04, 0x0E},  // 31
    {0x0E, 0x11, 0x06, 0x08, 0x1F},  // 32
    {0x0E, 0x11, 0x06, 0x11, 0x0E},  // 33
    {0x0A, 0x12, 0x1F, 0x02, 0x02},  // 34
    {0x1F, 0x10, 0x1E, 0x01, 0x1E},  // 35
    {0x0E, 0x10, 0x1E, 0x11, 0x0E},  // 36
    {0x1F, 0x01, 0x02, 0x02, 0x02},  // 37
    {0x0E, 0x11, 0x0E, 0x11, 0x0E},  // 38
    {0x0E, 0x11, 0x0F, 0x01, 0x0E},  // 39
    {0x0E, 0x11, 0x1F, 0x11, 0x11},  // 41
    {0x1E, 0x11, 0x1E, 0x11, 0x1E},  // 42
    {0x0E, 0x11, 0x10, 0x11, 0x0E},  // 43
    {0x1E, 0x11, 0x11, 0x11, 0x1E},  // 44
    {0x1F, 0x10, 0x1E, 0x10, 0x1F},  // 45
    {0x1F, 0x10, 0x1E, 0x10, 0x10},  // 46
    {0x0F, 0x10, 0x13, 0x11, 0x0E},  // 47
    {0x11, 0x11, 0x1F, 0x11, 0x11},  // 48
    {0x1F, 0x04, 0x04, 0x04, 0x1F},  // 49
    {0x0F, 0x02, 0x02, 0x12, 0x0C},  // 4A
    {0x12, 0x14, 0x1C, 0x12, 0x11},  // 4B
    {0x10, 0x10, 0x10, 0x10, 0x1F},  // 4C
    {0x1B, 0x15, 0x15, 0x15, 0x11},  // 4D
    {0x19, 0x15, 0x15, 0x15, 0x13},  // 4E
    {0x0E, 0x11, 0x11, 0x11, 0x0E},  // 4F
    {0x1E, 0x11, 0x1E, 0x10, 0x10},  // 50
    {0x0E, 0x11, 0x15, 0x12, 0x0D},  // 51
    {0x1E, 0x11, 0x1E, 0x12, 0x11},  // 52
    {0x0F, 0x10, 0x0E, 0x01, 0x1E},  // 53
    {0x1F, 0x04, 0x04, 0x04, 0x04},  // 54
    {0x11, 0x11, 0x11, 0x11, 0x0E},  // 55
    {0x11, 0x11, 0x0A, 0x0A, 0x04},  // 56
    {0x11, 0x15, 0x15, 0x15, 0x0A},  // 57
    {0x11, 0x0A, 0x04, 0x0A, 0x11},  // 58
    {0x11, 0x0A, 0x04, 0x04, 0x04},  // 59
    {0x1F, 0x02, 0x04, 0x08, 0x1F},  // 5A
    {0x00, 0x00, 0x1F, 0x00, 0x00},  // 2D
    {0x00, 0x00, 0x00, 0x00, 0x1F},  // 5F
    {0x0D, 0x12, 0x00, 0x00, 0x00},  // 7E
    {0x00, 0x00, 0x00, 0x00, 0x04},  // 2E
    {0x01, 0x02, 0x04, 0x08, 0x10},  // 2F
    {0x02, 0x04, 0x08, 0x04, 0x02},  // 3C
    {0x08, 0x04, 0x02, 0x04, 0x08},  // 3E
    {0x0E, 0x08, 0x08, 0x08, 0x0E},  // 5B
    {0x0E, 0x02, 0x02, 0x02, 0x0E},  // 5D
    {0x00, 0x04, 0x00, 0x04, 0x00},  // 3A
    {0x0C, 0x13, 0x0E, 0x13, 0x0D},  // 26
    {0x04, 0x04, 0x15, 0x0E, 0x04},  // 01
    {0x0A, 0x1F, 0x0A, 0x1F, 0x0A},  // 23
    {0x00, 0x1F, 0x00, 0x1F, 0x00},  // 3D
    {0x09, 0x12, 0x00, 0x00, 0x00},  // 22
    {0x10, 0x08, 0x04, 0x02, 0x01},  // 5C
    {0x15, 0x0E, 0x1F, 0x0E, 0x15},  // 2A
    {0x0E, 0x11, 0x06, 0x00, 0x04},  // 3F
    {0x11, 0x02, 0x04, 0x08, 0x11},  // 25
    {0x04, 0x04, 0x1F, 0x04, 0x04},  // 2B
    {0x00, 0x00, 0x00, 0x04, 0x08},  // 2C
    {0x06, 0x08, 0x08, 0x08, 0x06},  // 28
    {0x0C, 0x02, 0x02, 0x02, 0x0C},  // 29
    {0x0E, 0x13, 0x17, 0x10, 0x0E},  // 40
    {0x04, 0x08, 0x00, 0x00, 0x00},  // 27
    {0x04, 0x04, 0x04, 0x00, 0x04},  // 21
    {0x0F, 0x14, 0x0E, 0x05, 0x1E},  // 24
    {0x00, 0x04, 0x00, 0x04, 0x08},  // 3B
    {0x08, 0x04, 0x00, 0x00, 0x00},  // 5E
    {0x04, 0x0A, 0x00, 0x00, 0x00},  // 7B
    {0x06, 0x08, 0x18, 0x08, 0x06},  // 7D
    {0x0C, 0x02, 0x03, 0x02, 0x0C},  // FF
    {0x04, 0x04, 0x0E, 0x0E, 0x1F},  // 02
    {0x1F, 0x0E, 0x0E, 0x04, 0x04},  // 03
    {0x01, 0x07, 0x1F, 0x07, 0x01},  // 04
    {0x10, 0x1C, 0x1F, 0x1C, 0x10},  // 05
    {0x04, 0x0C, 0x1F, 0x0C, 0x04},  // 06
    {0x07, 0x04, 0x06, 0x01, 0x16},  // 07
    {0x1F, 0x10, 0x1F, 0x00, 0x00},  // 08
    {0x00, 0x1F, 0x00, 0x00, 0x00},  // 09
    {0x1F, 0x11, 0x11, 0x11, 0x1F},  // 0A
    {0x00, 0x00, 0x00, 0x00, 0x00},  // 0B
    {0x00, 0x00, 0x00, 0x00, 0x00},  // 0C
};

// Only the first GUI_FONT_SEARCHED codes are looked up; the last two are never drawn.
const u8 gui_font_map[GUI_FONT_GLYPHS] = {
    0x20, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45,
    0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55,
    0x56, 0x57, 0x58, 0x59, 0x5A, 0x2D, 0x5F, 0x7E, 0x2E, 0x2F, 0x3C, 0x3E, 0x5B, 0x5D, 0x3A, 0x26,
    0x01, 0x23, 0x3D, 0x22, 0x5C, 0x2A, 0x3F, 0x25, 0x2B, 0x2C, 0x28, 0x29, 0x40, 0x27, 0x21, 0x24,
    0x3B, 0x5E, 0x7B, 0x7D, 0xFF, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
};

// The pointer: menu colours 16-18, 0 transparent.
const u8 cursor[10][10] = {
    {16, 17, 17, 17, 17, 0, 0, 0, 0, 0}, {16, 16, 17, 17, 0, 0, 0, 0, 0, 0}, {18, 16, 16, 17, 0, 0, 0, 0, 0, 0},
    {18, 18, 16, 16, 17, 0, 0, 0, 0, 0}, {18, 0, 0, 16, 16, 17, 0, 0, 0, 0}, {0, 0, 0, 0, 16, 16, 17, 0, 0, 0},
    {0, 0, 0, 0, 0, 16, 16, 17, 0, 0},   {0, 0, 0, 0, 0, 0, 16, 0, 0, 0},    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Borrowed, not owned; while it is null, gui_draw_pixel drops every pixel.
static u8 *screen;
// Bytes from one row to the next, which may be more than screen_width.
static int pitch;
// The clip limits, in force with these defaults until gui_draw_setscreensize is called.
static int screen_width = 256, screen_height = 240;

// Keeps the pointer itself, so the buffer must stay valid until another one, or null, is set.
void gui_draw_setscreen(u8 *buffer, int p) {
    screen = buffer;
    pitch = p;
}

// Moves the clip limits only. The buffer must hold height rows of the current pitch, and width
// must not exceed that pitch, or pixels inside the limits would land in the wrong row or past the
// end.
void gui_draw_setscreensize(int width, int height) {
    screen_width = width;
    screen_height = height;
}

u8 *gui_draw_getscreen() { return screen; }
int gui_draw_getscreenpitch() { return pitch; }
int gui_draw_getscreenwidth() { return screen_width; }
int gui_draw_getscreenheight() { return screen_height; }

// Menu colour n is pixel value 192 + n; other numbers land where (n - 64) mod 256 puts them.
void gui_draw_pixel(int colour, int x, int y) {
    // The one clip test of the 8-bit path; shapes may hang over an edge because of it. Without it
    // x = -1 would write into the end of the row above.
    if (!screen || x < 0 || y < 0 || x >= screen_width || y >= screen_height) return;
    // Colour 4 gives 4 - 64 = -60, which the cast wraps to 196, that is 192 + 4.
    screen[y * pitch + x] = static_cast<u8>(colour - 64);
}

// A length of zero or less draws nothing, which the boxes and highlights below rely on.
void gui_draw_hline(int colour, int x, int y, int length) {
    for (int i = 0; i < length; i++) gui_draw_pixel(colour, x + i, y);
}

void gui_draw_vline(int colour, int x, int y, int length) {
    for (int i = 0; i < length; i++) gui_draw_pixel(colour, x, y + i);
}

// Covers exactly w by h pixels, x to x + w - 1, unlike the outlines below, which reach x + w and y
// + h.
void gui_draw_fillbox(int colour, int x, int y, int w, int h) {
    for (int j = 0; j < h; j++) gui_draw_hline(colour, x, y + j, w);
}

// The right and bottom edges lie on x + w and y + h, so the outline measures w + 1 by h + 1
// pixels.
void gui_draw_box(int colour, int x, int y, int w, int h) {
    gui_draw_hline(colour, x, y, w);
    gui_draw_hline(colour, x, y + h, w);
    gui_draw_vline(colour, x, y, h);
    gui_draw_vline(colour, x + w, y, h);
    // Both far edges stop one pixel short of this corner, so it is set on its own.
    gui_draw_pixel(colour, x + w, y + h);
}

// The fill goes first because the light edges lie on its top row and left column. The dark edges
// lie just outside it: with w = 10 and h = 4 at 0,0 they take column 10 and row 4, and the corner
// pixel 10,4 is left as it was.
static void panel(int colour, int light, int dark, int x, int y, int w, int h) {
    gui_draw_fillbox(colour, x, y, w, h);
    gui_draw_hline(light, x, y, w);
    gui_draw_vline(light, x, y, h);
    gui_draw_vline(dark, x + w, y, h);
    gui_draw_hline(dark, x, y + h, w);
}

// Light above and dark below looks raised; the pressed form swaps the two colours and keeps the
// same geometry.
void gui_draw_border(int colour, int x, int y, int w, int h) { panel(colour, 3, 1, x, y, w, h); }
void gui_draw_borderpressed(int colour, int x, int y, int w, int h) { panel(colour, 1, 3, x, y, w, h); }

// The caption is not cut to w: n characters take 6n - 1 pixels plus one of shadow, starting 2
// pixels in, so the caller picks a width that fits.
void gui_draw_button(const char *caption, int x, int y, int w, int h) {
    gui_draw_border(2, x, y, w, h);
    gui_draw_text(4, x + 2, y + 2, caption);
}

void gui_draw_buttonpressed(const char *caption, int x, int y, int w, int h) {
    gui_draw_borderpressed(2, x, y, w, h);
    gui_draw_text(4, x + 2, y + 2, caption);
}

// The title bar is 9 rows high: 2 above the text, 5 of glyph and 2 below. The outline uses the
// bar's colour and follows the fills, since its top and left edges lie on them.
void gui_draw_window(const char *title, int x, int y, int w, int h) {
    gui_draw_fillbox(1, x, y, w, h);
    gui_draw_fillbox(8, x, y, w, 9);
    gui_draw_box(8, x, y, w, h);
    gui_draw_text(4, x + 2, y + 2, title);
}

// Glyph of a character: toupper on the signed byte, so codes from 0x80 up never match and draw blank.
const u8 *gui_font_glyph(char character) {
    // The search's answer for every code below 128, found once: the first glyph that matches, else glyph 0.
    static const std::array<u8, 128> first = [] {
        // Zero-filled, so a code without a glyph leads to entry 0, the blank one.
        std::array<u8, 128> t{};
        // Runs backwards so that, if a code stood in the map twice, the lower index would be
        // written last and win.
        for (int i = GUI_FONT_SEARCHED - 1; i >= 0; i--)
            if (gui_font_map[i] < 128) t[gui_font_map[i]] = static_cast<u8>(i);
        return t;
    }();
    // The explicit signed cast gives the same result on platforms where plain char is unsigned:
    // 0xFF becomes -1 and takes the blank branch instead of indexing past the 128 entries.
    int c = static_cast<signed char>(character);
    // The map has no lower-case letters, so 'a' (0x61) is looked up as 'A' (0x41).
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    return c >= 0 ? gui_font[first[c]] : gui_font[0];
}

// Ink and shadow share one pass. A shadow pixel falls in the next glyph row, which is drawn
// afterwards, so ink wins where the two meet. With the shadow a character covers up to 6 by 6
// pixels.
void gui_draw_char(int colour, int x, int y, char character) {
    const u8 *glyph = gui_font_glyph(character);
    for (int i = 0; i < gui_font_char_height; i++) {
        for (int j = 0; j < gui_font_char_width; j++) {
            // Bit 4 is column 0: a row of 0x13, binary 10011, sets columns 0, 3 and 4.
            if (!(glyph[i] & (0x10 >> j))) continue;
            gui_draw_pixel(colour, x + j, y + i);
            gui_draw_pixel(1, x + j + 1, y + i + 1);
        }
    }
}

// Moves 6 pixels per character, with no wrapping; what passes the right limit is clipped. Null
// text draws nothing.
void gui_draw_text(int colour, int x, int y, const char *text) {
    for (; text && *text; text++, x += gui_font_char_width + 1) gui_draw_char(colour, x, y, *text);
}

// Stops at count characters or at the terminator, whichever comes first, so a long entry can be
// cut to its column without being copied.
void gui_draw_text2(int colour, int x, int y, int count, const char *text) {
    for (int i = 0; text && i < count && text[i]; i++)
        gui_draw_char(colour, x + i * (gui_font_char_width + 1), y, text[i]);
}

void gui_draw_text_highlight(int colour, int background, int x, int y, const char *text) {
    int n = 0;
    while (text && text[n]) n++;
    // Leaves out the gap after the last character: 4 characters give 23 pixels. Empty or null text
    // gives -1, which fills nothing.
    gui_draw_fillbox(background, x, y, 6 * n - 1, 5);
    gui_draw_text(colour, x, y, text);
}

// The bar's width follows count, not the text, so a short entry is still marked across the whole
// column.
void gui_draw_text2_highlight(int colour, int background, int x, int y, int count, const char *text) {
    gui_draw_fillbox(background, x, y, 6 * count, 5);
    gui_draw_text2(colour, x, y, count, text);
}

// The array's top left corner lies on joyx, joyy. Near the right and bottom edges the clipping in
// gui_draw_pixel cuts the shape. It must be drawn after the windows to stay on top of them.
void gui_draw_cursor() {
    for (int i = 0; i < 10; i++)
        for (int j = 0; j < 10; j++)
            if (cursor[i][j]) gui_draw_pixel(cursor[i][j], joyx + j, joyy + i);
}

// Keeps the top 5, 6 and 5 bits of red, green and blue: 0xFF8000 becomes 31, 32 and 0, packed as
// 0xFC00.
u16 gui_rgb565(u32 rgb) {
    return static_cast<u16>((((rgb >> 16) & 0xFF) >> 3) << 11 | (((rgb >> 8) & 0xFF) >> 2) << 5 | ((rgb & 0xFF) >> 3));
}

// The overlay variants draw straight into a 16-bit buffer; callers keep them inside it.
void gui_draw_pixel32(u16 *buffer, int p, int colour, int x, int y) {
    // Checks the colour only, which also keeps the palette's terminator from being used as one;
    // the position is not checked.
    if (colour < 0 || colour >= GUI_PALETTE_COLOURS) return;
    // p counts 16-bit pixels, not bytes, because it scales an index into a u16 buffer.
    buffer[y * p + x] = gui_rgb565(gui_palette[colour]);
}

void gui_draw_char32(u16 *buffer, int p, int colour, int x, int y, char character) {
    // A colour outside the palette draws no ink; the shadow is drawn all the same.
    const bool inked = colour >= 0 && colour < GUI_PALETTE_COLOURS;
    const u8 *glyph = gui_font_glyph(character);
    // Both colours are converted once per character instead of once per pixel.
    const u16 ink = inked ? gui_rgb565(gui_palette[colour]) : 0, shadow = gui_rgb565(gui_palette[1]);
    for (int i = 0; i < gui_font_char_height; i++) {
        if (!glyph[i]) continue;
        u16 *const row = buffer + (y + i) * p + x;
        for (int j = 0; j < gui_font_char_width; j++) {
            if (!(glyph[i] & (0x10 >> j))) continue;
            if (inked) row[j] = ink;
            // Lands one row down and one column right, so the last glyph row writes to row y + 5
            // and up to column x + 5. The buffer needs room for 6 by 6 pixels, not 5 by 5.
            row[p + j + 1] = shadow;
        }
    }
}

// Since nothing is clipped here, n characters need 6n columns and 6 rows free from x, y, shadow
// included.
void gui_draw_text32(u16 *buffer, int p, int colour, int x, int y, const char *text) {
    for (; text && *text; text++, x += gui_font_char_width + 1) gui_draw_char32(buffer, p, colour, x, y, *text);
}
