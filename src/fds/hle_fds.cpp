// Placeholder until the high-level disk BIOS lands.
#include "fds/hle_fds.hpp"

static void hle_fds_reset(int) {}
const mapper_t mapper_hle_fds = {20, hle_fds_reset, nullptr, nullptr, nullptr};
