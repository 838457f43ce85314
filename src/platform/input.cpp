// Backend-neutral input polling: the key snapshot and the pointer simulated with the arrow keys.
#include "platform/input.hpp"

#include <cstring>

#include "shell/vimbra.hpp"

u8 joykeys[JOYKEYS];
int joyx, joyy;
u8 joyzap;  // no control pulls the zapper trigger on this handheld
static u8 joystate[20];
static int clicklatch;

// Fixed keys of the simulated pointer and the quit combination (SDL 1.2 numbers).
enum {
    KEY_BACKSPACE = 8,
    KEY_RETURN = 13,
    KEY_ESCAPE = 27,
    KEY_UP = 273,
    KEY_DOWN = 274,
    KEY_RIGHT = 275,
    KEY_LEFT = 276
};
// Keys past the last keyboard key SDL 1.2 reports stay as the menu commands set them.
constexpr int POLLEDKEYS = 309;
static_assert(POLLEDKEYS <= JOYKEYS);

void input_clearstate() { std::memset(joystate, 0, sizeof(joystate)); }

void input_pollkeys(const u8 *keys, int numkeys) {
    auto held = [&](int key) { return key < numkeys && keys[key] != 0; };
    if (gui_active) {
        int xrel = 0, yrel = 0;
        if (held(KEY_DOWN)) yrel = 2;
        if (held(KEY_UP)) yrel = -2;
        if (held(KEY_RIGHT)) xrel = 2;
        if (held(KEY_LEFT)) xrel = -2;
        input_pushevent(INPUT_MOTION, joyx, joyy, xrel, yrel, 1);
    }
    bool button = held(KEY_BACKSPACE);
    if (button && !clicklatch) {
        input_pushevent(INPUT_BUTTONDOWN, joyx, joyy, 0, 0, 1);
        clicklatch = 1;
    } else if (!button && clicklatch) {
        input_pushevent(INPUT_BUTTONUP, joyx, joyy, 0, 0, 1);
        clicklatch = 0;
    }
    if (held(KEY_ESCAPE) && held(KEY_RETURN)) input_pushevent(INPUT_QUIT, 0, 0, 0, 0, 0);
    int n = numkeys < POLLEDKEYS ? (numkeys > 0 ? numkeys : 0) : POLLEDKEYS;
    if (keys && n > 0) std::memcpy(joykeys, keys, static_cast<size_t>(n));
}
