// Placeholder until the disk drive lands.
#include "fds/nes_fds.hpp"

static void fds_reset(int) {}
const mapper_t mapper_fds = {20, fds_reset, nullptr, nullptr, nullptr};
