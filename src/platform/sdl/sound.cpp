// SDL 1.2 audio device: 16000 Hz mono signed 16-bit, fed from the sample ring.
#include "platform/sound.hpp"

#include <SDL.h>

#include "shell/config.hpp"
#include "shell/log.hpp"

// The emulation thread's samples enter the ring in sound_deliver, and SDL's audio thread drains
// them in sdl_audio_player. soundinited guards pausing, resuming, closing and delivery, so with
// sound disabled or the device refused these do nothing.
static int soundinited;
static int sound_samplerate = 16000;
static int sound_bps = 16;

// Audio thread: only copies what the emulation thread queued; an odd byte length leaves the last byte.
static void sdl_audio_player(void *, Uint8 *stream, int length) {
    if (!sound_getcallback() || length <= 0) return;
    // SDL gives the length in bytes and the ring counts 16-bit samples: 1024 bytes ask for 512.
    sound_ring_read(stream, length / 2);
}

void sound_init() {
    sound_setcallback(nullptr);
    soundinited = 0;
    if (config.soundenabled == 0) return;
    // Must precede SDL_OpenAudio, because the ring may be reset only while no audio thread is
    // reading it.
    sound_ring_clear();
    SDL_AudioSpec wanted{}, granted{};
    wanted.freq = 16000;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = sdl_audio_player;
    wanted.userdata = nullptr;
    if (SDL_OpenAudio(&wanted, &granted) < 0) {
        log_message("Couldn't open audio: %s\n", SDL_GetError());
        return;
    }
    if (granted.format != AUDIO_S16LSB) {
        log_message("Could not get correct audio output format\n");
        return;
    }
    sound_samplerate = granted.freq;
    sound_bps = 16;
    SDL_PauseAudio(0);
    // The callback may already be running by now; it finds no producer registered and returns
    // without touching the ring.
    soundinited = 1;
    log_message("sdl sound reset ok, %dhz, %d bits\n", sound_samplerate, sound_bps);
}

void sound_kill() {
    if (soundinited) SDL_CloseAudio();
    soundinited = 0;
}

void sound_pause() {
    if (soundinited) SDL_PauseAudio(1);
}

void sound_play() {
    if (soundinited) SDL_PauseAudio(0);
}

void sound_update() {}

void sound_deliver(const i16 *samples, int count) {
    if (soundinited) sound_ring_write(samples, count);
}
