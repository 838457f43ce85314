// Backend-neutral half of sound output: the registered producer and the sample ring.
#include "platform/sound.hpp"

#include <algorithm>
#include <atomic>

// Read by the audio thread's copy while the menu or the sound dialog replaces it.
static std::atomic<audio_callback_t> audio_callback{nullptr};

// Slots are atomics so that a reader racing a writer that is reusing slots reads stale or fresh values,
// never torn ones; the commit on ringread tells the reader which case it was.
static std::atomic<i16> ring[SOUND_RING_SIZE];
static std::atomic<u32> ringwrite{0}, ringread{0};
constexpr u32 RINGMASK = SOUND_RING_SIZE - 1;

void sound_setcallback(audio_callback_t producer) { audio_callback.store(producer, std::memory_order_release); }

audio_callback_t sound_getcallback() { return audio_callback.load(std::memory_order_acquire); }

void sound_queue(const i16 *samples, int count) {
    if (!sound_getcallback() || !samples || count <= 0) return;
    sound_deliver(samples, count);
}

void sound_ring_clear() {
    ringwrite.store(0, std::memory_order_relaxed);
    ringread.store(0, std::memory_order_release);
}

void sound_ring_write(const i16 *samples, int count) {
    if (!samples || count <= 0) return;
    if (count > SOUND_RING_SIZE) {
        samples += count - SOUND_RING_SIZE;
        count = SOUND_RING_SIZE;
    }
    u32 w = ringwrite.load(std::memory_order_relaxed);
    // The read index the ring needs so that this block does not overrun unread samples: push it forward
    // (dropping the oldest) unless the reader has already gone past it.
    u32 need = w + static_cast<u32>(count) - SOUND_RING_SIZE;
    u32 r = ringread.load(std::memory_order_acquire);
    while (static_cast<i32>(need - r) > 0 &&
           !ringread.compare_exchange_weak(r, need, std::memory_order_acq_rel, std::memory_order_acquire)) {
    }
    // Pairs with the reader's acquire fence: a reader that copied a slot rewritten below is sure to see
    // the moved read index when it commits.
    std::atomic_thread_fence(std::memory_order_release);
    for (int i = 0; i < count; i++)
        ring[(w + static_cast<u32>(i)) & RINGMASK].store(samples[i], std::memory_order_relaxed);
    ringwrite.store(w + static_cast<u32>(count), std::memory_order_release);
}

int sound_ring_read(u8 *stream, int count) {
    if (!stream || count <= 0) return 0;
    int taken = 0;
    // A commit fails only when the writer dropped samples under the copy; a few retries always suffice
    // in practice, and past them the device simply gets silence for this buffer.
    for (int attempt = 0; attempt < 4; attempt++) {
        u32 r = ringread.load(std::memory_order_acquire);
        u32 w = ringwrite.load(std::memory_order_acquire);
        u32 avail = std::min<u32>(w - r, SOUND_RING_SIZE);
        int n = static_cast<int>(std::min<u32>(avail, static_cast<u32>(count)));
        for (int i = 0; i < n; i++) {
            u16 s = static_cast<u16>(ring[(r + static_cast<u32>(i)) & RINGMASK].load(std::memory_order_relaxed));
            stream[2 * i] = static_cast<u8>(s & 0xFF);
            stream[2 * i + 1] = static_cast<u8>(s >> 8);
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        if (ringread.compare_exchange_strong(r, r + static_cast<u32>(n), std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
            taken = n;
            break;
        }
    }
    std::fill(stream + 2 * taken, stream + 2 * count, static_cast<u8>(0));
    return taken;
}

int sound_ring_fill() {
    u32 r = ringread.load(std::memory_order_acquire);
    u32 w = ringwrite.load(std::memory_order_acquire);
    return static_cast<int>(std::min<u32>(w - r, SOUND_RING_SIZE));
}
