// NROM: 16 or 32 KB of PRG, 8 KB of CHR ROM or RAM, nothing switchable.
#include "cart/boards/boards.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static void reset(int) {
    mem_setprg16(8, 0);
    mem_setprg16(12, -1);
    if (nes->rom->chrsize)
        mem_setchr8(0, 0);
    else
        mem_setvram8(0, 0);
}

const mapper_t mapper0 = {0, reset, nullptr, nullptr, nullptr};
