// Port devices: serial read sequences after a strobe, the adapter signature, power-pad and keyboard bits.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "input/exp_arkanoid.hpp"
#include "input/exp_studykeyboard.hpp"
#include "input/joypad0.hpp"
#include "input/joypad02.hpp"
#include "input/joypad1.hpp"
#include "input/joypad13.hpp"
#include "input/powerpad.hpp"
#include "input/zapper.hpp"
#include "platform/input.hpp"
#include "platform/video.hpp"
#include "shell/config.hpp"

namespace {

struct Devices : testing::Test {
    void SetUp() override {
        std::memset(joykeys, 0, sizeof(joykeys));
        config_defaults();
        // Joypads 3 and 4 have no keys by default; give them some so the adapter has data.
        for (int i = 0; i < 8; i++) {
            config.joypadkeys[2][i] = '0' + i;
            config.joypadkeys[3][i] = 282 + i;
        }
    }
    static void hold(int key) { joykeys[key] = 1; }
    static std::vector<u8> reads(const input_device_t &d, int n) {
        std::vector<u8> v;
        for (int i = 0; i < n; i++) v.push_back(d.read());
        return v;
    }
};

// Button i of joypad p held: bit i of the serial stream.
TEST_F(Devices, JoypadReadSequence) {
    struct row_t {
        const input_device_t *dev;
        int pad;
    };
    for (row_t r : {row_t{&dev_joypad0, 0}, row_t{&dev_joypad1, 1}}) {
        for (int button = 0; button < 8; button++) {
            SCOPED_TRACE(testing::Message() << "pad " << r.pad << " button " << button);
            std::memset(joykeys, 0, sizeof(joykeys));
            hold(config.joypadkeys[r.pad][button]);
            r.dev->strobe();
            std::vector<u8> v = reads(*r.dev, 34);
            for (int i = 0; i < 32; i++) EXPECT_EQ(v[i], i == button ? 0x41 : 0x40) << "read " << i + 1;
            EXPECT_EQ(v[32], button == 0 ? 0x41 : 0x40) << "the 33rd read starts over";
        }
    }
    EXPECT_EQ(dev_none.read(), 0);
    EXPECT_EQ(dev_none.strobe, nullptr);
}

// Strobe rules at the device: a strobe re-latches and restarts; reads without one keep shifting old data.
TEST_F(Devices, StrobeLatchesAndRestarts) {
    hold(306);  // A
    dev_joypad0.strobe();
    joykeys[306] = 0;
    hold(275);  // Right, pressed after the latch
    EXPECT_EQ(reads(dev_joypad0, 8), (std::vector<u8>{0x41, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40}));
    EXPECT_EQ(dev_joypad0.read(), 0x40) << "no strobe: still the old data, past its end";
    dev_joypad0.strobe();
    EXPECT_EQ(reads(dev_joypad0, 8), (std::vector<u8>{0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x41}));
    dev_joypad0.read();
    dev_joypad0.strobe();
    EXPECT_EQ(dev_joypad0.read(), 0x40) << "a strobe restarts at A";
}

TEST_F(Devices, FourPlayerAdapterSignature) {
    hold(config.joypadkeys[0][3]);  // player 1 Start
    hold(config.joypadkeys[2][0]);  // player 3 A
    hold(config.joypadkeys[1][1]);  // player 2 B
    hold(config.joypadkeys[3][7]);  // player 4 Right
    dev_joypad02.strobe();
    dev_joypad13.strobe();
    std::vector<u8> p0 = reads(dev_joypad02, 24), p1 = reads(dev_joypad13, 24);
    auto bits = [](const std::vector<u8> &v, int from) {
        std::vector<int> b;
        for (int i = from; i < from + 8; i++) b.push_back(v[i] & 1);
        return b;
    };
    EXPECT_EQ(bits(p0, 0), (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(bits(p0, 8), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(bits(p0, 16), (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(bits(p1, 0), (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(bits(p1, 8), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(bits(p1, 16), (std::vector<int>{0, 0, 0, 0, 0, 1, 0, 0}));
    for (u8 v : p0) EXPECT_EQ(v & 0xFE, 0x40);
}

// Each button alone: which read and which line (bit 3 or bit 4) carries it.
TEST_F(Devices, PowerPadBits) {
    struct row_t {
        int button, read, bit;
    };
    const row_t rows[] = {{2, 0, 3},  {1, 1, 3}, {5, 2, 3}, {9, 3, 3}, {6, 4, 3},  {10, 5, 3},
                          {11, 6, 3}, {7, 7, 3}, {4, 0, 4}, {3, 1, 4}, {12, 2, 4}, {8, 3, 4}};
    for (const row_t &r : rows) {
        SCOPED_TRACE(r.button);
        std::memset(joykeys, 0, sizeof(joykeys));
        hold(config.powerpadkeys[r.button - 1]);
        dev_powerpad.strobe();
        std::vector<u8> v = reads(dev_powerpad, 8);
        for (int i = 0; i < 8; i++) {
            u8 expect = 0;
            if (i == r.read) expect |= static_cast<u8>(1 << r.bit);
            if (i >= 4) expect |= 0x10;  // the mat's fixed high bits
            EXPECT_EQ(v[i], expect) << "read " << i + 1;
        }
    }
    // Every strobe restarts at the first read.
    std::memset(joykeys, 0, sizeof(joykeys));
    hold(config.powerpadkeys[1]);
    dev_powerpad.strobe();
    dev_powerpad.read();
    dev_powerpad.read();
    dev_powerpad.strobe();
    EXPECT_EQ(dev_powerpad.read(), 0x08);
}

// Keys by matrix position: row 0 low nibble comes first; the column flag selects the high nibble; a 1-to-0
// step of bit 1 advances the row; rows wrap after 15.
TEST_F(Devices, KeyboardRows) {
    struct row_t {
        int key, row, bit;
    };
    const row_t rows[] = {{'4', 0, 0}, {'v', 0, 7}, {279, 1, 3}, {'x', 1, 7}, {8, 2, 1},   {278, 2, 7},
                          {',', 3, 3}, {13, 4, 1},  {92, 4, 6},  {'q', 5, 0}, {301, 5, 1}, {305, 5, 7},
                          {'m', 6, 3}, {303, 7, 7}, {'/', 7, 3}, {' ', 8, 3}, {284, 8, 4}, {'b', 8, 7}};
    const input_device_t &kb = exp_studykeyboard;
    for (const row_t &r : rows) {
        SCOPED_TRACE(r.key);
        std::memset(joykeys, 0, sizeof(joykeys));
        hold(r.key);
        kb.write(0);
        kb.strobe();
        std::vector<u8> seen;
        for (int row = 0; row < 16; row++) {
            seen.push_back(kb.read());  // low nibble
            kb.write(2);
            seen.push_back(kb.read());  // high nibble
            kb.write(0);                // next row
        }
        for (int row = 0; row < 16; row++) {
            u8 low = 0x1E, high = 0x1E;
            if (row == r.row) {
                if (r.bit < 4)
                    low ^= static_cast<u8>(2 << r.bit);
                else
                    high ^= static_cast<u8>(2 << (r.bit - 4));
            }
            EXPECT_EQ(seen[2 * row], low) << "row " << row;
            EXPECT_EQ(seen[2 * row + 1], high) << "row " << row;
        }
        EXPECT_EQ(kb.read() & 0x1E, r.row == 0 && r.bit < 4 ? 0x1E ^ (2 << r.bit) : 0x1E) << "wrapped to row 0";
    }
    // Escape sits in two places.
    std::memset(joykeys, 0, sizeof(joykeys));
    hold(27);
    kb.strobe();
    std::vector<u8> v;
    for (int row = 0; row < 6; row++) {
        kb.write(2);
        v.push_back(kb.read());
        kb.write(0);
    }
    EXPECT_EQ(v[2], 0x1E ^ (2 << 2));
    EXPECT_EQ(v[5], 0x1E ^ (2 << 0));
}

// Key numbers from a hand-edited file may be anything: out of range reads as not held, never out of bounds.
TEST_F(Devices, OutOfRangeKeysReadAsNotHeld) {
    std::memset(joykeys, 1, sizeof(joykeys));
    for (int i = 0; i < 8; i++) config.joypadkeys[0][i] = (i & 1) ? -5 - i : 370 + 1000 * i;
    for (int i = 0; i < 12; i++) config.powerpadkeys[i] = i & 1 ? 370 : -1;
    dev_joypad0.strobe();
    for (u8 v : reads(dev_joypad0, 8)) EXPECT_EQ(v, 0x40);
    dev_powerpad.strobe();
    for (u8 v : reads(dev_powerpad, 4)) EXPECT_EQ(v, 0);
    EXPECT_FALSE(joykey(-1));
    EXPECT_FALSE(joykey(JOYKEYS));
    EXPECT_TRUE(joykey(JOYKEYS - 1));
}

TEST_F(Devices, ZapperSeesBackdropAsNoLight) {
    joyx = 10;
    joyy = 20;
    u16 under = video_getpixel(joyx, joyy);
    video_setpalentry(16, under);
    joyzap = 0;
    dev_zapper.update();
    EXPECT_EQ(dev_zapper.read(), 0x08);
    EXPECT_EQ(dev_zapper.read(), 0x08) << "no serial shifting";
    video_setpalentry(16, static_cast<u16>(under ^ 0x0821));
    joyzap = 0x10;
    dev_zapper.update();
    EXPECT_EQ(dev_zapper.read(), 0x10);
    joyzap = 0;
    joyx = joyy = 0;
}

TEST_F(Devices, ArkanoidStub) {
    EXPECT_EQ(exp_arkanoid.read(), 0x62);
    exp_arkanoid.update();
    EXPECT_EQ(exp_arkanoid.read(), 0x62);
}

}  // namespace
