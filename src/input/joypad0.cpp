// The standard joypad of player 1, and the port with nothing attached.
#include "input/joypad0.hpp"

#include "platform/input.hpp"
#include "shell/config.hpp"

// Turns held keys into serial reads: a strobe latches the buttons and rewinds the counter, then
// each read hands out one bit. The two public helpers keep no state, so other devices can share
// them.
static u32 data;
static u8 counter;

u32 joypad_buttons(int player) {
    u32 buttons = 0;
    for (int i = 0; i < 8; i++)
        if (joykey(config.joypadkeys[player & 3][i])) buttons |= 1u << i;
    return buttons;
}

u8 joypad_shift(u32 latched, u8 &position) {
    // With A and Start held (0x09), the first four reads give $41, $40, $40, $41.
    u8 result = static_cast<u8>(((latched >> (position & 31)) & 1) | 0x40);
    position++;
    return result;
}

static u8 read_none() { return 0; }

static u8 read0() { return joypad_shift(data, counter); }

static void strobe() {
    data = joypad_buttons(0);
    counter = 0;
}

const input_device_t dev_none = {read_none, nullptr, nullptr, nullptr};
const input_device_t dev_joypad0 = {read0, nullptr, strobe, nullptr};
