// Placeholder until the device lands.
#include "input/joypad13.hpp"

static u8 read_stub() { return 0; }

const input_device_t dev_joypad13 = {read_stub, nullptr, nullptr, nullptr};
