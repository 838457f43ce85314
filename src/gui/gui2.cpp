// Menu interface entry points (stand-ins until the menu lands) and the hot keys.
#include "gui/gui2.hpp"

#include <cstring>
#include <iterator>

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

void gui2_init() {}
void gui2_kill() { log_message("killing gui2...\n"); }
void gui2_event(int, u32) {}
void gui2_draw(u8 *buffer, int pitch) { std::memset(buffer, 0, static_cast<size_t>(pitch) * 240); }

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
