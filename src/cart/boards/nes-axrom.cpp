// AxROM boards by name: the PRG register is only as wide as the board's PRG limit.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

static void sync() {
    mem_setprg32(8, static_cast<int>(nes->rom->board_prgmask >> 5) & latch_reg);
    ppu_setmirroring((latch_reg & 0x10) ? MIRROR_SINGLE_UPPER : MIRROR_SINGLE_LOWER);
}

static void reset(int) {
    latch_init(sync);
    mem_setvram8(0, 0);
}

static constexpr mapper_t axrom = {-1, reset, nullptr, nullptr, latch_state};

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_nes_amrom = {axrom, "NES-AMROM", 128, 0, 0, 0, 8, 0};
const unif_board_t mapper_nes_anrom = {axrom, "NES-ANROM", 128, 0, 0, 0, 8, 0};
const unif_board_t mapper_nes_an1rom = {axrom, "NES-AN1ROM", 64, 0, 0, 0, 8, 0};
const unif_board_t mapper_nes_aorom = {axrom, "NES-AOROM", 256, 0, 0, 0, 8, 0};
