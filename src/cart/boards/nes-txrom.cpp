// The MMC3 boards by name (and Namco's 108 family, which is the same as far as we model it).
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc3.hpp"

static constexpr mapper_t txrom = {-1, mmc3_reset, nullptr, mmc3_line, mmc3_state};

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_nes_terom = {txrom, "NES-TEROM", 32, 64, 0, 0, 0, 0};
const unif_board_t mapper_nes_tbrom = {txrom, "NES-TBROM", 64, 64, 0, 0, 0, 0};
const unif_board_t mapper_nes_tfrom = {txrom, "NES-TFROM", 512, 64, 0, 0, 0, 0};
const unif_board_t mapper_nes_tgrom = {txrom, "NES-TGROM", 512, 0, 0, 0, 8, 0};
const unif_board_t mapper_nes_tkrom = {txrom, "NES-TKROM", 512, 256, 8, 0, 0, 0};
const unif_board_t mapper_nes_tksrom = {txrom, "NES-TKSROM", 512, 128, 8, 0, 0, 0};
const unif_board_t mapper_nes_tlrom = {txrom, "NES-TLROM", 512, 256, 0, 0, 0, 0};
const unif_board_t mapper_nes_tl1rom = {txrom, "NES-TL1ROM", 512, 128, 0, 0, 0, 0};
const unif_board_t mapper_nes_tl2rom = {txrom, "NES-TL2ROM", 512, 128, 0, 0, 0, 0};
const unif_board_t mapper_nes_tlsrom = {txrom, "NES-TLSROM", 512, 128, 0, 0, 0, 0};
const unif_board_t mapper_nes_tnrom = {txrom, "NES-TNROM", 512, 0, 8, 0, 8, 0};
const unif_board_t mapper_nes_tr1rom = {txrom, "NES-TR1ROM", 512, 64, 0, 0, 0, 8};
const unif_board_t mapper_nes_tsrom = {txrom, "NES-TSROM", 512, 256, 0, 8, 0, 0};
const unif_board_t mapper_nes_tvrom = {txrom, "NES-TVROM", 64, 64, 0, 0, 0, 8};
const unif_board_t mapper_nes_tqrom = {txrom, "NES-TQROM", 128, 64, 0, 0, 8, 0};
const unif_board_t mapper_namco_108 = {txrom, "NAMCO-108", 128, 64, 0, 0, 0, 0};
const unif_board_t mapper_namco_109 = {txrom, "NAMCO-109", 128, 64, 0, 0, 0, 0};
const unif_board_t mapper_namco_118 = {txrom, "NAMCO-118", 128, 64, 0, 0, 0, 0};
// MMC6 board: kept out of the board table because the MMC6's own RAM and its protection are not modelled.
const unif_board_t mapper_nes_hkrom = {txrom, "NES-HKROM", 512, 256, 0, 0, 0, 0};
