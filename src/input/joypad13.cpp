// Four-player adapter, port 1 half: players 2 and 4, then the adapter's signature bit.
#include "input/joypad13.hpp"

#include "input/joypad0.hpp"

static u32 data;
static u8 counter;

static u8 read13() { return joypad_shift(data, counter); }

// Reads 17-24 give the signature 0, 0, 0, 0, 0, 1, 0, 0.
static void strobe() {
    data = joypad_buttons(1) | joypad_buttons(3) << 8 | 1u << 21;
    counter = 0;
}

const input_device_t dev_joypad13 = {read13, nullptr, strobe, nullptr};
