// Famicom keyboard on the expansion port: nine rows of eight keys, read a nibble at a time.
#include "input/exp_studykeyboard.hpp"

#include <array>

#include "platform/input.hpp"

// SDL 1.2 key numbers of the keys that are not printable characters.
enum : int {
    K_NONE = -1,
    K_BACKSPACE = 8,
    K_RETURN = 13,
    K_ESCAPE = 27,
    K_UP = 273,
    K_DOWN = 274,
    K_RIGHT = 275,
    K_LEFT = 276,
    K_INSERT = 277,
    K_HOME = 278,
    K_END = 279,
    K_PAGEUP = 280,
    K_PAGEDOWN = 281,
    K_F1 = 282,
    K_F2,
    K_F3,
    K_F4,
    K_F5,
    K_F6,
    K_F7,
    K_F8,
    K_CAPSLOCK = 301,
    K_RSHIFT = 303,
    K_RCTRL = 305,
};

// Row by row, the key behind bits 0-7. Escape sits in two places, as on the real matrix wiring.
static constexpr std::array<std::array<int, 8>, 9> matrix = {{
    {'4', 'g', 'f', 'c', K_F2, 'e', '5', 'v'},
    {'2', 'd', 's', K_END, K_F1, 'w', '3', 'x'},
    {K_INSERT, K_BACKSPACE, K_PAGEDOWN, K_RIGHT, K_F8, K_PAGEUP, K_ESCAPE, K_HOME},
    {'9', 'i', 'l', ',', K_F5, 'o', '0', '.'},
    {']', K_RETURN, K_UP, K_LEFT, K_F7, '[', '\\', K_DOWN},
    {'q', K_CAPSLOCK, 'z', K_NONE, K_ESCAPE, 'a', '1', K_RCTRL},
    {'7', 'y', 'k', 'm', K_F4, 'u', '8', 'j'},
    {'-', ';', '\'', '/', K_F6, 'p', '=', K_RSHIFT},
    {'t', 'h', 'n', ' ', K_F3, 'r', '6', 'b'},
}};

static std::array<u8, 16> rows;  // rows 9-15 stay 0
static u8 row;
static bool column;

static void strobe_kb() {
    column = false;
    row = 0;
    rows.fill(0);
    for (size_t r = 0; r < matrix.size(); r++)
        for (int bit = 0; bit < 8; bit++)
            if (joykey(matrix[r][bit])) rows[r] |= static_cast<u8>(1 << bit);
}

static void write_kb(u8 value) {
    bool high = value & 0x02;
    if (!high && column) row = (row + 1) & 15;
    column = high;
}

// Bits 1-4 carry the four keys of the selected nibble, 0 meaning held.
static u8 read_kb() {
    u8 k = column ? rows[row] >> 4 : rows[row] & 15;
    return static_cast<u8>((k << 1) ^ 0x1E);
}

const input_device_t exp_studykeyboard = {read_kb, write_kb, strobe_kb, nullptr};
