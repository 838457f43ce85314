// Real devices behind the machine's ports: $4016 latches and shifts, $4017 combines port 2 and the
// expansion port.
#include <gtest/gtest.h>

#include <cstring>

#include "machine/nes.hpp"
#include "platform/input.hpp"
#include "shell/config.hpp"

namespace {

struct Ports : testing::Test {
    void SetUp() override {
        config_defaults();
        std::memset(joykeys, 0, sizeof(joykeys));
        nes->last4016 = 0;
    }
    void TearDown() override {
        nes_setinput(0, 0);
        nes_setinput(1, 0);
        nes_setexp(0);
        std::memset(joykeys, 0, sizeof(joykeys));
    }
};

TEST_F(Ports, JoypadAndKeyboardThroughTheRegisters) {
    nes_setinput(0, 1);
    nes_setinput(1, 1);
    nes_setexp(4);
    joykeys[config.joypadkeys[0][0]] = 1;  // player 1 A
    joykeys[config.joypadkeys[1][0]] = 1;  // player 2 A
    joykeys['4'] = 1;                      // keyboard row 0 bit 0
    nes_write_4000(0x4016, 1);
    nes_write_4000(0x4016, 0);
    EXPECT_EQ(nes_read_4000(0x4016), 0x41);
    EXPECT_EQ(nes_read_4000(0x4016), 0x40);
    // Port 2's A in bit 0, the keyboard's row 0 low nibble in bits 1-4 (key held reads 0).
    EXPECT_EQ(nes_read_4000(0x4017), 0x41 | (0x1E ^ 0x02));
    // Writing 0 again is no falling edge: the joypad keeps shifting.
    nes_write_4000(0x4016, 0);
    EXPECT_EQ(nes_read_4000(0x4016), 0x40) << "Select, not A again";
}

TEST_F(Ports, NothingAttachedReadsZero) {
    nes_setinput(0, 0);
    nes_setinput(1, 4);
    nes_setexp(1);
    nes_write_4000(0x4016, 1);
    nes_write_4000(0x4016, 0);
    EXPECT_EQ(nes_read_4000(0x4016), 0);
    EXPECT_EQ(nes_read_4000(0x4017), 0);
}

}  // namespace
