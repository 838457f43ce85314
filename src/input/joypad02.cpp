// Four-player adapter, port 0 half: players 1 and 3, then the adapter's signature bit.
#include "input/joypad02.hpp"

#include "input/joypad0.hpp"

static u32 data;
static u8 counter;

static u8 read02() { return joypad_shift(data, counter); }

// Reads 17-24 give the signature 0, 0, 0, 0, 1, 0, 0, 0 that games test for the adapter.
static void strobe() {
    data = joypad_buttons(0) | joypad_buttons(2) << 8 | 1u << 20;
    counter = 0;
}

const input_device_t dev_joypad02 = {read02, nullptr, strobe, nullptr};
