// UxROM boards by name: the bank register is only as wide as the board's PRG limit.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static void sync() {
    mem_setprg16(8, static_cast<int>(nes->rom->board_prgmask >> 4) & latch_reg);
    mem_setprg16(12, 255);
    mem_setvram8(0, 0);
}

static void reset(int) { latch_init(sync); }

static constexpr mapper_t uxrom = {-1, reset, nullptr, nullptr, latch_state};

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_nes_unrom = {uxrom, "NES-UNROM", 128, 0, 0, 0, 8, 0};
const unif_board_t mapper_hvc_unrom = {uxrom, "HVC-UNROM", 128, 0, 0, 0, 8, 0};
const unif_board_t mapper_konami_unrom = {uxrom, "KONAMI-UNROM", 128, 0, 0, 0, 8, 0};
const unif_board_t mapper_nes_uorom = {uxrom, "NES-UOROM", 256, 0, 0, 0, 8, 0};
const unif_board_t mapper_hvc_uorom = {uxrom, "HVC-UOROM", 256, 0, 0, 0, 8, 0};
const unif_board_t mapper_jaleco_uorom = {uxrom, "JALECO-UOROM", 256, 0, 0, 0, 8, 0};
