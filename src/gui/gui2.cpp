// Menu interface entry points, the object helpers, the line that says why, and the hot keys.
#include "gui/gui2.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "gui/gui2_draw.hpp"
#include "gui/menubar.hpp"
#include "machine/nes.hpp"
#include "platform/input.hpp"
#include "platform/screenshot.hpp"
#include "platform/sound.hpp"
#include "platform/video.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"
#include "shell/vimbra.hpp"
#include "state/state.hpp"

u32 gui2_hotkey_actions[3];

menubar_t *root;
int mousex, mousey;
static char message[128];

void gui2_init() {
    // Always fresh zeroed memory: the tree's creators do not clear the browser's 7 MB of list entries, which
    // are read only below their counts, so those pages stay untouched until a directory fills them.
    std::free(root);
    root = static_cast<menubar_t *>(std::calloc(1, sizeof(menubar_t)));
    if (!root) {
        log_error("gui2_init: out of memory\n");
        return;
    }
    menubar_create(root);
}

void gui2_kill() {
    log_message("killing gui2...\n");
    std::free(root);
    root = nullptr;
}

int mouseinrange(const gui_obj_t *object, u32 parameter) {
    const i32 x = static_cast<i32>(parameter & 0xFF), y = static_cast<i32>((parameter >> 8) & 0xFF);
    return x >= object->x && x < object->x + object->w && y >= object->y && y < object->y + object->h;
}

void gui_obj_draw(gui_obj_t *object) {
    if (object->draw) object->draw(object);
}

int gui_obj_event(gui_obj_t *object, int code, u32 parameter) {
    return object->event ? object->event(object, code, parameter) : 0;
}

void gui2_setmessage(const char *text) {
    std::snprintf(message, sizeof(message), "%s", text ? text : "");
    // One line: the text up to its first line break.
    message[std::strcspn(message, "\r\n")] = 0;
}

const char *gui2_message() { return message; }

void gui2_event(int code, u32 parameter) {
    if (code == GUI_EVENT_MOTION) {
        mousex = static_cast<int>(parameter & 0xFF);
        mousey = static_cast<int>((parameter >> 8) & 0xFF);
    }
    // The reason stays until the player does something next.
    if (code == GUI_EVENT_CLICK || code == GUI_EVENT_DBLCLICK) message[0] = 0;
    if (root) menubar_event(root, code, parameter);
}

// Below the browser and inside the rows that the scaled picture shows.
static constexpr int MESSAGE_Y = 217;
static constexpr int MESSAGE_CHARS = (256 - 4) / 6;

void gui2_draw(u8 *buffer, int pitch) {
    gui_draw_setscreen(buffer, pitch);
    for (int i = 0; i < GUI_PALETTE_COLOURS; i++) video_setpalentry(192 + i, gui_rgb565(gui_palette[i]));
    std::memset(buffer, 0, static_cast<size_t>(pitch) * 240);
    if (root) menubar_draw(root);
    if (message[0]) {
        const int n = static_cast<int>(std::strlen(message));
        const int shown = n < MESSAGE_CHARS ? n : MESSAGE_CHARS;
        gui_draw_fillbox(8, 0, MESSAGE_Y - 2, 256, 9);
        gui_draw_text2(4, 2, MESSAGE_Y, shown, message);
    }
    gui_draw_cursor();
}

// Hot-key bits as the menu's key-binding window numbers them; the order of the actions is their priority
// when several are pressed in one pass.
enum : u32 { HOTKEY_MENU = 1u << 24, HOTKEY_LOAD = 1u << 28, HOTKEY_SAVE = 1u << 29, HOTKEY_SHOT = 1u << 22 };

struct hotkey_t {
    u32 bit;
    int slot;  // index into config.guikeys
    void (*action)();
};

static constexpr hotkey_t actions[] = {
    {HOTKEY_LOAD, 1, loadstate},
    {HOTKEY_SAVE, 2, savestate},
    {HOTKEY_SHOT, 4, screenshot},
};
static_assert(std::size(actions) == std::size(gui2_hotkey_actions));

static u32 hotkeylatch;

void gui2_poll() {
    u32 current = joykey(config.guikeys[0]) ? u32{HOTKEY_MENU} : 0u;
    for (const hotkey_t &h : actions)
        if (joykey(config.guikeys[h.slot])) current |= h.bit;
    u32 pressed = current & ~hotkeylatch;
    hotkeylatch = current;

    if (pressed & HOTKEY_MENU) {
        if (!nes->rom) return;
        gui_active ^= 1;
        if (nesscr) std::memset(nesscr, 192, static_cast<size_t>(NESSCR_PITCH) * 240);
        if (!gui_active) {
            sound_play();
        } else {
            sound_pause();
            video_copyscreen();
            // The menu is where players leave a game (or the handheld runs flat): their save goes out first.
            sramstate_flush();
        }
        return;
    }
    if (gui_active) return;
    for (size_t i = 0; i < std::size(actions); i++) {
        if (pressed & actions[i].bit) {
            gui2_hotkey_actions[i]++;
            actions[i].action();
            return;
        }
    }
}
