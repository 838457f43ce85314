// Sound output device, and the ring that carries the emulation thread's samples to it.
#pragma once
#include "types.hpp"

using audio_callback_t = void (*)(i16 *buffer, int count);

void sound_init();
void sound_kill();
// The producer whose samples reach the device; with none registered the device gets nothing.
void sound_setcallback(audio_callback_t producer);
audio_callback_t sound_getcallback();
void sound_pause();
void sound_play();
void sound_update();
// Emulation thread: the samples of one frame, passed on to the backend while a producer is registered.
void sound_queue(const i16 *samples, int count);
// Backend half of sound_queue: the SDL device's ring, or the headless store.
void sound_deliver(const i16 *samples, int count);

// Single-producer single-consumer ring between the emulation thread and the audio thread. Neither side
// ever waits; when the device stalls, the writer drops the oldest samples, so latency stays bounded.
constexpr int SOUND_RING_SIZE = 2048;  // 128 ms at 16000 Hz: four device buffers
static_assert((SOUND_RING_SIZE & (SOUND_RING_SIZE - 1)) == 0, "the ring indexes by mask");

void sound_ring_clear();                               // only while the device is closed or paused
void sound_ring_write(const i16 *samples, int count);  // emulation thread
// Audio thread: fills `count` little-endian 16-bit samples at stream, silence past what is queued.
// Returns the number of queued samples taken.
int sound_ring_read(u8 *stream, int count);
int sound_ring_fill();  // samples waiting
