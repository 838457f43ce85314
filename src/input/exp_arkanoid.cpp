// Placeholder until the device lands.
#include "input/exp_arkanoid.hpp"

static u8 read_stub() { return 0; }

const input_device_t exp_arkanoid = {read_stub, nullptr, nullptr, nullptr};
