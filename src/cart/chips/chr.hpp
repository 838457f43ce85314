// CHR banking for chips that address CHR ROM but also sit on boards with CHR RAM instead.
#pragma once
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

inline void chip_setchr1(int slot, int bank) {
    if (nes->rom->chrsize)
        mem_setchr1(slot, bank);
    else
        mem_setvram1(slot, bank);
}

inline void chip_setchr4(int slot, int bank) {
    if (nes->rom->chrsize)
        mem_setchr4(slot, bank);
    else
        mem_setvram4(slot, bank);
}
