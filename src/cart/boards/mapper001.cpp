// iNES 1: MMC1 with 8 KB of battery RAM whatever the image says.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc1.hpp"
#include "machine/nes.hpp"

static void reset(int) {
    nes_setsramsize(2);
    mmc1_init(mmc1_sync);
}

const mapper_t mapper1 = {1, reset, nullptr, nullptr, mmc1_state};
