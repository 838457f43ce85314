// Disk drive board with the high-level disk BIOS.
#pragma once
#include "cart/mapper_ines.hpp"

extern const mapper_t mapper_hle_fds;
