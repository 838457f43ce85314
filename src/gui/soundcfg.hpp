// "Sound Configuration": sound on or off and which channels are heard.
#pragma once
#include "gui/button.hpp"
#include "gui/checkbox.hpp"
#include "gui/text.hpp"

constexpr int SOUND_CHANNELS = 6;

struct soundcfg_t {
    gui_obj_t info;
    button_t done;
    checkbox_t enabled;
    text_t label;
    checkbox_t channels[SOUND_CHANNELS];  // square 1, square 2, triangle, noise, DMC, external chip
    int visible;
};

void sound_create(soundcfg_t *window);
int sound_event(soundcfg_t *window, int code, u32 parameter);
void sound_draw(soundcfg_t *window);
// The channel mask the settings call for (low 8 bits of "Sound Channels" with sound on, else 0), given to
// the running sound unit. Only what is heard changes: the channels keep their state and keep running.
void sound_applymask();
