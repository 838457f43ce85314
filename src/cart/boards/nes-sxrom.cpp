// The MMC1 boards by name; they differ only in the memory sizes their record gives.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc1.hpp"

static constexpr mapper_t sxrom = {-1, mmc1_reset, nullptr, nullptr, mmc1_state};

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_nes_sarom = {sxrom, "NES-SAROM", 64, 64, 8, 0, 0, 0};
const unif_board_t mapper_nes_sbrom = {sxrom, "NES-SBROM", 64, 64, 0, 0, 0, 0};
const unif_board_t mapper_nes_scrom = {sxrom, "NES-SCROM", 64, 128, 0, 0, 0, 0};
const unif_board_t mapper_nes_serom = {sxrom, "NES-SEROM", 32, 64, 0, 0, 0, 0};
const unif_board_t mapper_nes_sfrom = {sxrom, "NES-SFROM", 256, 64, 0, 0, 0, 0};
const unif_board_t mapper_nes_sgrom = {sxrom, "NES-SGROM", 256, 0, 0, 0, 8, 0};
const unif_board_t mapper_nes_shrom = {sxrom, "NES-SHROM", 32, 128, 0, 0, 0, 0};
const unif_board_t mapper_nes_sjrom = {sxrom, "NES-SJROM", 256, 64, 8, 0, 0, 0};
const unif_board_t mapper_nes_skrom = {sxrom, "NES-SKROM", 256, 128, 8, 0, 0, 0};
const unif_board_t mapper_nes_slrom = {sxrom, "NES-SLROM", 256, 128, 0, 0, 0, 0};
const unif_board_t mapper_nes_snrom = {sxrom, "NES-SNROM", 256, 0, 8, 0, 8, 0};
const unif_board_t mapper_nes_sorom = {sxrom, "NES-SOROM", 256, 0, 8, 8, 8, 0};
const unif_board_t mapper_nes_surom = {sxrom, "NES-SUROM", 512, 0, 8, 0, 8, 0};
const unif_board_t mapper_nes_sxrom = {sxrom, "NES-SXROM", 512, 0, 32, 0, 8, 0};
