// Placeholder devices until the port devices land.
#include "input/joypad0.hpp"

static u8 read_none() { return 0; }

const input_device_t dev_none = {read_none, nullptr, nullptr, nullptr};
const input_device_t dev_joypad0 = {read_none, nullptr, nullptr, nullptr};
