// iNES 23: VRC2 on wiring b with 8 KB battery RAM.
#include "cart/boards/boards.hpp"
#include "cart/chips/vrc2.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static void reset(int) {
    nes_setsramsize(2);
    mem_setsram8(6, 0);
    vrc2_init(VRC2_WIRING_B);
}

const mapper_t mapper23 = {23, reset, nullptr, nullptr, vrc2_state};
