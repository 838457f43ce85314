// Disk drive board (real disk BIOS).
#pragma once
#include "cart/mapper_ines.hpp"

extern const mapper_t mapper_fds;
