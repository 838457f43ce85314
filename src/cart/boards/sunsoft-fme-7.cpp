// The FME-7 boards by name.
#include "cart/boards/boards.hpp"
#include "cart/chips/fme7.hpp"

static constexpr mapper_t fme7 = {-1, fme7_reset, nullptr, nullptr, fme7_state};

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_sunsoft_fme_7 = {fme7, "SUNSOFT-FME-7", 256, 256, 8, 0, 0, 0};
const unif_board_t mapper_nes_jlrom = {fme7, "NES-JLROM", 256, 256, 0, 0, 0, 0};
const unif_board_t mapper_nes_jsrom = {fme7, "NES-JSROM", 256, 256, 8, 0, 0, 0};
