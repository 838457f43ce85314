// Arkanoid paddle on the expansion port: a fixed reading; the paddle itself is not emulated.
#include "input/exp_arkanoid.hpp"

static u8 read_ark() { return 0x62; }

static void update_ark() {}

const input_device_t exp_arkanoid = {read_ark, nullptr, nullptr, update_ark};
