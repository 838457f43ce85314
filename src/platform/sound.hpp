// Sound output device.
#pragma once
#include "types.hpp"

using audio_callback_t = void (*)(i16 *buffer, int count);

void sound_init();
void sound_kill();
void sound_setcallback(audio_callback_t producer);
void sound_pause();
void sound_play();
void sound_update();
