// MMC5 sound driven directly: pulse pitch and duty, the 240 Hz length counter, and the PCM channel.
#include <gtest/gtest.h>

#include "sound/chip_support.hpp"
#include "sound/s_MMC5.hpp"

namespace {

void fresh() {
    MMC5sound_Load();
    MMC5sound_Reset();
    MMC5sound_Write(0x5015, 0x03);
}

TEST(Mmc5, PulsePitchDutyAndLength) {
    // f = CPU / (16 * (P + 1)); short periods still play.
    for (u32 p : {253u, 1000u, 5u}) {
        fresh();
        MMC5sound_Write(0x5000, 0xBF);
        MMC5sound_Write(0x5002, static_cast<u8>(p));
        MMC5sound_Write(0x5003, static_cast<u8>(p >> 8));
        const double hz = CPU_HZ / (16.0 * (p + 1));
        if (hz < 7000) {
            EXPECT_NEAR(frequency(render([](int c) { return static_cast<double>(MMC5sound_Get(c)); }, 16000)), hz,
                        hz * 0.01)
                << p;
        } else {
            EXPECT_NE(MMC5sound_Get(112), 0) << "period below 8 not silenced";
        }
    }
    // Duty 1 (25%): the mean over a whole period is a quarter of the volume.
    fresh();
    MMC5sound_Write(0x5004, 0x5F);
    MMC5sound_Write(0x5006, 99);
    MMC5sound_Write(0x5007, 0x00);
    EXPECT_EQ(MMC5sound_Get(1600), -512 * 15 / 4);
    // Length 10 at 240 Hz: gone after 10 clocks of 7424 cycles, with $5015 telling.
    EXPECT_EQ(MMC5sound_Read(0x5015), 0x02);
    MMC5sound_Get(7424 * 9);
    EXPECT_EQ(MMC5sound_Read(0x5015), 0x02);
    MMC5sound_Get(7424);
    EXPECT_EQ(MMC5sound_Read(0x5015), 0x00);
}

TEST(Mmc5, PcmLevelAndIrq) {
    fresh();
    MMC5sound_Write(0x5011, 0x80);
    EXPECT_EQ(MMC5sound_Get(112), -192 * 0x80);
    // Writing 0 keeps the level and raises the IRQ, which the line shows only when enabled.
    MMC5sound_Write(0x5011, 0x00);
    EXPECT_EQ(MMC5sound_Get(112), -192 * 0x80);
    EXPECT_FALSE(MMC5sound_IRQ());
    MMC5sound_Write(0x5010, 0x80);
    EXPECT_TRUE(MMC5sound_IRQ());
    EXPECT_EQ(MMC5sound_Read(0x5010), 0x80);
    EXPECT_FALSE(MMC5sound_IRQ()) << "the read acknowledges";
    // Read mode: the board's reads of $8000-$BFFF set the level; writes to $5011 do nothing.
    MMC5sound_Write(0x5010, 0x01);
    MMC5sound_Write(0x5011, 0x10);
    MMC5sound_PCMRead(0x8123, 0x40);
    MMC5sound_PCMRead(0xC000, 0x20);
    EXPECT_EQ(MMC5sound.pcm, 0x40);
}

}  // namespace
