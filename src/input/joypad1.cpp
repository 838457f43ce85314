// The standard joypad of player 2.
#include "input/joypad1.hpp"

#include "input/joypad0.hpp"

// Serves player 2's buttons from its own latch and counter, so reading this port never disturbs
// player 1's.
static u32 data;
static u8 counter;

static u8 read1() { return joypad_shift(data, counter); }

static void strobe() {
    data = joypad_buttons(1);
    counter = 0;
}

const input_device_t dev_joypad1 = {read1, nullptr, strobe, nullptr};
