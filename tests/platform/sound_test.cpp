// The sample ring between the emulation thread and the audio thread, and the producer registration.
#include "platform/sound.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/headless/headless.hpp"

namespace {

std::vector<i16> sequence(int first, int count) {
    std::vector<i16> v(static_cast<size_t>(count));
    for (int i = 0; i < count; i++) v[static_cast<size_t>(i)] = static_cast<i16>(first + i);
    return v;
}

i16 sample_at(const std::vector<u8> &stream, int i) {
    return static_cast<i16>(stream[2 * static_cast<size_t>(i)] | stream[2 * static_cast<size_t>(i) + 1] << 8);
}

TEST(SoundRing, UnderrunFillsSilenceAndKeepsOrder) {
    sound_ring_clear();
    std::vector<i16> in = sequence(-100, 300);
    sound_ring_write(in.data(), 300);
    EXPECT_EQ(sound_ring_fill(), 300);
    std::vector<u8> out(1024, 0xAA);
    EXPECT_EQ(sound_ring_read(out.data(), 512), 300);
    for (int i = 0; i < 300; i++) ASSERT_EQ(sample_at(out, i), -100 + i);
    for (int i = 300; i < 512; i++) ASSERT_EQ(sample_at(out, i), 0);
    EXPECT_EQ(sound_ring_fill(), 0);
    EXPECT_EQ(sound_ring_read(out.data(), 512), 0);
}

// A stalled device: the writer keeps going, the ring keeps the newest SOUND_RING_SIZE samples.
TEST(SoundRing, StalledReaderDropsOldest) {
    sound_ring_clear();
    int next = 0;
    for (int frame = 0; frame < 40; frame++) {
        std::vector<i16> in = sequence(next, 267);
        sound_ring_write(in.data(), 267);
        next += 267;
        ASSERT_LE(sound_ring_fill(), SOUND_RING_SIZE);
    }
    EXPECT_EQ(sound_ring_fill(), SOUND_RING_SIZE);
    std::vector<u8> out(2 * SOUND_RING_SIZE);
    EXPECT_EQ(sound_ring_read(out.data(), SOUND_RING_SIZE), SOUND_RING_SIZE);
    for (int i = 0; i < SOUND_RING_SIZE; i++)
        ASSERT_EQ(sample_at(out, i), static_cast<i16>(next - SOUND_RING_SIZE + i));

    // A block larger than the ring keeps its tail.
    std::vector<i16> big = sequence(0, SOUND_RING_SIZE + 100);
    sound_ring_write(big.data(), static_cast<int>(big.size()));
    EXPECT_EQ(sound_ring_read(out.data(), 1), 1);
    EXPECT_EQ(sample_at(out, 0), 100);
}

// The SDL callback's view: an odd byte length yields length / 2 samples and leaves the last byte alone.
TEST(SoundRing, OddByteLengthLeavesLastByte) {
    sound_ring_clear();
    std::vector<i16> in = sequence(1, 10);
    sound_ring_write(in.data(), 10);
    std::vector<u8> out(7, 0xEE);
    EXPECT_EQ(sound_ring_read(out.data(), 7 / 2), 3);
    EXPECT_EQ(sample_at(out, 2), 3);
    EXPECT_EQ(out[6], 0xEE);
}

// Two threads hammering the ring: every block the reader takes is a run of consecutive samples (never a
// torn mix of old and new), no sample is taken twice, and neither side ever waits for the other.
TEST(SoundRing, ConcurrentWriterAndReaderNeverTear) {
    sound_ring_clear();
    std::atomic<bool> done{false};
    std::thread writer([&] {
        int next = 0;
        std::vector<i16> block(267);
        for (int f = 0; f < 5000; f++) {
            for (int i = 0; i < 267; i++) block[static_cast<size_t>(i)] = static_cast<i16>((next + i) & 0x7FFF);
            sound_ring_write(block.data(), 267);
            next += 267;
        }
        done = true;
    });
    std::vector<u8> out(2 * 512);
    long taken = 0, reads = 0;
    int last = -1;
    bool ok = true;
    while (!done || sound_ring_fill() > 0) {
        int n = sound_ring_read(out.data(), 512);
        reads++;
        taken += n;
        for (int i = 0; i < n && ok; i++) {
            int v = sample_at(out, i);
            if (i > 0 && v != ((sample_at(out, i - 1) + 1) & 0x7FFF)) ok = false;
        }
        if (n > 0) {
            int first = sample_at(out, 0);
            if (last >= 0 && ((first - last) & 0x7FFF) == 0) ok = false;
            last = sample_at(out, n - 1);
        }
        if (!ok) break;
    }
    writer.join();
    EXPECT_TRUE(ok);
    EXPECT_GT(taken, 0);
    EXPECT_GT(reads, 0);
}

void producer(i16 *, int) {}

TEST(SoundOutput, QueuedOnlyWhileAProducerIsRegistered) {
    headless_clear_samples();
    std::vector<i16> in = sequence(5, 100);
    sound_setcallback(nullptr);
    sound_queue(in.data(), 100);
    EXPECT_TRUE(headless_samples().empty());
    sound_setcallback(producer);
    EXPECT_EQ(sound_getcallback(), producer);
    sound_queue(in.data(), 100);
    ASSERT_EQ(headless_samples().size(), 100u);
    EXPECT_EQ(headless_samples()[99], 104);
    sound_queue(nullptr, 10);
    sound_queue(in.data(), -1);
    EXPECT_EQ(headless_samples().size(), 100u);
    sound_setcallback(nullptr);
    headless_clear_samples();
}

}  // namespace
