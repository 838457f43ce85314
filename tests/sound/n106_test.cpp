// Namco 163 sound driven directly: the address port, the channel count, pitch by wave length and channel
// count, and the time-multiplexed output.
#include <gtest/gtest.h>

#include "sound/chip_support.hpp"
#include "sound/s_N106.hpp"

namespace {

void fresh() {
    N106sound_Load();
    N106sound_Reset();
}

void poke(u8 address, u8 value) {
    N106sound_Write(0xF800, address);
    N106sound_Write(0x4800, value);
}

// Channel k plays a square wave of `length` samples (15 then 0) from wave address 0 (lengths up to 128
// keep the wave below the registers).
void channel(int k, u32 freq, int length, int volume, int count) {
    // Samples 0..length/2-1 are 15, the rest 0 (two 4-bit samples a byte, low nibble first).
    for (int b = 0; b < length / 2; b++) poke(static_cast<u8>(b), b < length / 4 ? 0xFF : 0x00);
    const u8 base = static_cast<u8>(0x40 + k * 8);
    poke(base + 0, static_cast<u8>(freq));
    poke(base + 2, static_cast<u8>(freq >> 8));
    poke(base + 4, static_cast<u8>((256 - length) | ((freq >> 16) & 3)));
    poke(base + 6, 0);
    const u8 seven = static_cast<u8>((count - 1) << 4 | volume);
    poke(base + 7, k == 7 ? seven : static_cast<u8>(volume));
    if (k != 7) poke(0x7F, static_cast<u8>((count - 1) << 4 | (N106sound.ram[0x7F] & 15)));
}

std::vector<double> play(int n) {
    return render([](int c) { return static_cast<double>(N106sound_Get(c)); }, n);
}

TEST(N106, AddressPortAutoIncrementStopsAtTheEnd) {
    fresh();
    N106sound_Write(0xF800, 0x80 | 0x7D);
    for (u8 v : {0x11, 0x22, 0x33, 0x44}) N106sound_Write(0x4800, v);
    EXPECT_EQ(N106sound.ram[0x7D], 0x11);
    EXPECT_EQ(N106sound.ram[0x7E], 0x22);
    EXPECT_EQ(N106sound.ram[0x7F], 0x44);  // stayed at $7F
    EXPECT_EQ(N106sound.ram[0x00], 0x00);
    N106sound_Write(0xF800, 0x80 | 0x7E);
    EXPECT_EQ(N106sound_Read(), 0x22);
    EXPECT_EQ(N106sound_Read(), 0x44);
    EXPECT_EQ(N106sound_Read(), 0x44);
    N106sound_Write(0xF800, 0x7D);  // without auto-increment
    EXPECT_EQ(N106sound_Read(), 0x11);
    EXPECT_EQ(N106sound_Read(), 0x11);
    EXPECT_EQ(N106sound.address, 0x7D);
}

TEST(N106, ChannelCountPicksTheLastChannels) {
    fresh();
    for (int n = 1; n <= 8; n++) {
        poke(0x7F, static_cast<u8>((n - 1) << 4));
        EXPECT_EQ(N106sound_Channels(), n);
        // Only channels 8-n..7 are ever updated: their phases, read back from sound RAM, moved.
        for (int k = 0; k < 8; k++) {
            poke(static_cast<u8>(0x41 + k * 8), 0);
            poke(static_cast<u8>(0x40 + k * 8), 0x01);
        }
        N106sound_Get(15 * 8 * 3);
        for (int k = 0; k < 8; k++) {
            N106sound_Write(0xF800, static_cast<u8>(0x41 + k * 8));
            EXPECT_EQ(N106sound_Read() != 0, k >= 8 - n) << "count " << n << " channel " << k;
        }
    }
}

// f = CPU * freq / (15 * 65536 * length * channels); the length is 256 - (byte $x4 & $FC).
TEST(N106, PitchByLengthAndChannelCount) {
    struct Case {
        u32 freq;
        int length, count;
    };
    for (Case c :
         {Case{3867, 16, 1}, Case{3867, 32, 1}, Case{30000, 64, 4}, Case{70000, 128, 8}, Case{0x3FFFF, 128, 8}}) {
        fresh();
        channel(7, c.freq, c.length, 15, c.count);
        const double hz = CPU_HZ * c.freq / (15.0 * 65536 * c.length * c.count);
        EXPECT_NEAR(frequency(play(16000)), hz, hz * 0.01) << c.freq << " " << c.length << " " << c.count;
    }
}

// The DAC shows one channel at a time, so a second active channel halves the first one's level.
TEST(N106, ChannelsShareTheOutput) {
    fresh();
    channel(7, 3867, 16, 15, 1);
    const double one = rms(play(8000));
    fresh();
    channel(7, 3867, 16, 15, 2);
    const double two = rms(play(8000));
    EXPECT_NEAR(two / one, 0.5, 0.02);
    N106sound_Disable(true);
    EXPECT_EQ(rms(play(100)), 0);
}

}  // namespace
