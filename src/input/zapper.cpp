// Placeholder until the device lands.
#include "input/zapper.hpp"

static u8 read_stub() { return 0; }

const input_device_t dev_zapper = {read_stub, nullptr, nullptr, nullptr};
