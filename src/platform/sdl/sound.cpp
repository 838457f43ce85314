// Placeholder sound output until sound lands.
#include "platform/sound.hpp"

void sound_init() {}
void sound_kill() {}
void sound_setcallback(audio_callback_t) {}
void sound_pause() {}
void sound_play() {}
void sound_update() {}
