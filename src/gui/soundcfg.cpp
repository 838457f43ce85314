// Sound window.
#include "gui/soundcfg.hpp"

#include "gui/window.hpp"
#include "machine/nes.hpp"
#include "shell/config.hpp"
#include "sound/apu.hpp"

// Keeps the checkboxes, the configuration and the sound unit in step. sound_create loads the boxes
// from the configuration; after that a click changes a box first, sound_event copies its new state
// into the configuration, and sound_applymask turns the configuration into channel switches.
// Events and drawing do nothing while the window is hidden.
static constexpr const char *captions[SOUND_CHANNELS] = {"Square 1", "Square 2", "Triangle",
                                                         "Noise",    "DMC",      "External"};

void sound_applymask() {
    if (!nes || !nes->apuctx) return;
    // With sound on, a setting of 0x05 gives 1 to channels 0 and 2 and 0 to the other four; with
    // sound off every channel gets 0, while config.soundchannels keeps the choice for later.
    const u8 mask = config.soundenabled ? static_cast<u8>(config.soundchannels & 0xFF) : 0;
    for (int c = 0; c < SOUND_CHANNELS; c++) apu_setchan(c, (mask >> c) & 1);
    // The record the machine restores the unit from keeps the same mask.
    nes->apuctx->mixmask = mask;
}

void sound_create(soundcfg_t *w) {
    window_header(&w->info, 50, 50, 150, 93, gui_draw_as<soundcfg_t, sound_draw>,
                  gui_event_as<soundcfg_t, sound_event>);
    button_create(&w->done, "Done", 164, 128, nullptr);
    checkbox_create(&w->enabled, 55, 65, "Enabled", config.soundenabled, nullptr);
    text_create(&w->label, 55, 78, "Channels enabled:");
    for (int k = 0; k < SOUND_CHANNELS; k++)
        checkbox_create(&w->channels[k], 60, 87 + 9 * k, captions[k], (config.soundchannels >> k) & 1, nullptr);
    w->visible = 0;
}

int sound_event(soundcfg_t *w, int code, u32 parameter) {
    if (!w->visible) return 0;
    // Tested before the range check, so a release outside the window still reaches the button.
    // Save is 0, so closing here does not write the configuration.
    if (code == GUI_EVENT_RELEASE) return window_release(&w->done, &w->visible, 0, parameter);
    if (code != GUI_EVENT_CLICK || !mouseinrange(&w->info, parameter)) return 0;
    button_event(&w->done, code, parameter);
    if (checkbox_event(&w->enabled, code, parameter) > 0) {
        config.soundenabled = w->enabled.on;
        if (w->enabled.on)
            apu_enable();
        else
            apu_disable();
        // The mask depends on config.soundenabled, so it is worked out again after the switch.
        sound_applymask();
    }
    for (int k = 0; k < SOUND_CHANNELS; k++) {
        if (checkbox_event(&w->channels[k], code, parameter) <= 0) continue;
        if (w->channels[k].on)
            config.soundchannels |= 1 << k;
        else
            config.soundchannels &= ~(1 << k);
        sound_applymask();
    }
    return 1;
}

void sound_draw(soundcfg_t *w) {
    if (!w->visible) return;
    window_drawframe(&w->info, "Sound Configuration", 1);
    button_draw(&w->done);
    checkbox_draw(&w->enabled);
    text_draw(&w->label);
    for (checkbox_t &c : w->channels) checkbox_draw(&c);
}
