// iNES 185: CNROM whose CHR ROM is enabled only by the right values; otherwise the PPU reads filler bytes.
#include <cstring>

#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static void sync() {
    if ((latch_reg & 0x0F) && latch_reg != 0x13)
        mem_setchr8(0, 0);
    else
        mem_setvram8(0, 0);
}

static void reset(int) {
    mem_setprg16(8, 0);
    mem_setprg16(12, 255);
    nes_setvramsize(2);
    rom_t *r = nes->rom;
    if (r->vram) std::memset(r->vram, 0x12, r->vramsize < 8192 ? r->vramsize : 8192);
    latch_init(sync);
}

const mapper_t mapper185 = {185, reset, nullptr, nullptr, latch_state};
