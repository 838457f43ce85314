// The mapper-42 board by name.
#include "cart/boards/boards.hpp"
#include "cart/chips/biomiraclea.hpp"

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_btl_biomiraclea = {
    {-1, biomiraclea_init, nullptr, biomiraclea_line, biomiraclea_state}, "BTL-BioMiracleA", 128, 0, 0, 0, 8, 0};
