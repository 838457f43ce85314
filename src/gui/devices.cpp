// Port devices window.
#include "gui/devices.hpp"

#include "gui/window.hpp"
#include "machine/nes.hpp"
#include "shell/config.hpp"

// Offers a radio group for each of four players and one for the expansion port. The groups take
// their first selection from the configuration, and their callbacks store a new choice there, most
// also passing it to the machine at once. A name's position in these lists is the device number,
// so reordering them changes what stored settings mean.
static constexpr const char *pads[] = {"None", "Joypad", "Zapper", "Powerpad", "Arkanoid", nullptr};
static constexpr const char *extra[] = {"None", "Joypad", nullptr};
static constexpr const char *exps[] = {"None",           "Fami 4Player",   "Fami Arkanoid", "Basic Keyboard",
                                       "Study Keyboard", "Barcode Reader", nullptr};

// A negative index is ignored, so neither the configuration nor the port ever receives one.
static void player1(void *, int i, int) {
    if (i < 0) return;
    config.devices[0] = i;
    nes_setinput(0, i);
}
static void player2(void *, int i, int) {
    if (i < 0) return;
    config.devices[1] = i;
    nes_setinput(1, i);
}
// A third player means the four-player joypad pair on the first port.
static void player3(void *, int i, int) {
    if (i == 1) {
        config.devices[2] = 1;
        config.devices[0] = 1;
        // Device 5 is not in the `pads` list, which ends at 4, so it is set only from here; the
        // configuration keeps 1 for both players.
        nes_setinput(0, 5);
    } else if (i == 0) {
        config.devices[2] = 0;
        nes_setinput(0, 1);
    }
}
// Only the configuration changes here; no port is set.
static void player4(void *, int i, int) {
    if (i >= 0) config.devices[3] = i;
}
static void expansion(void *, int i, int) {
    if (i < 0) return;
    config.expdevice = i;
    nes_setexp(i);
}

void devices_create(devices_t *w) {
    window_header(&w->info, 6, 45, 244, 93, gui_draw_as<devices_t, devices_draw>,
                  gui_event_as<devices_t, devices_event>);
    button_create(&w->done, "Done", 214, 124, nullptr);
    radiogroup_create(&w->player[0], 10, 57, "Player 1:", config.devices[0], pads, player1);
    radiogroup_create(&w->player[1], 82, 57, "Player 2:", config.devices[1], pads, player2);
    radiogroup_create(&w->player[2], 10, 113, "Player 3:", config.devices[2], extra, player3);
    radiogroup_create(&w->player[3], 82, 113, "Player 4:", config.devices[3], extra, player4);
    radiogroup_create(&w->expansion, 154, 57, "Expansion:", config.expdevice, exps, expansion);
    w->visible = 0;
}

int devices_event(devices_t *w, int code, u32 parameter) {
    if (!w->visible) return 0;
    // Handled before the range test, so a release outside the window still reaches the Done
    // button's handling.
    if (code == GUI_EVENT_RELEASE) return window_release(&w->done, &w->visible, 0, parameter);
    if (code != GUI_EVENT_CLICK || !mouseinrange(&w->info, parameter)) return 0;
    // Each widget is offered the click and their results are ignored: a click inside the window
    // counts as handled even if it hits none.
    button_event(&w->done, code, parameter);
    for (radiogroup_t &g : w->player) radiogroup_event(&g, code, parameter);
    radiogroup_event(&w->expansion, code, parameter);
    return 1;
}

void devices_draw(devices_t *w) {
    if (!w->visible) return;
    window_drawframe(&w->info, "Devices Configuration", 1);
    button_draw(&w->done);
    for (radiogroup_t &g : w->player) radiogroup_draw(&g);
    radiogroup_draw(&w->expansion);
}
