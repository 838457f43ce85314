// PPU reset and nametable mirroring.
#pragma once
#include "types.hpp"

enum {
    MIRROR_HORIZONTAL = 0,
    MIRROR_VERTICAL = 1,
    MIRROR_SINGLE_LOWER = 2,
    MIRROR_SINGLE_UPPER = 4,
    MIRROR_FOUR = 8,
};

void ppu_reset();
void ppu_setmirroring(int code);               // unknown codes act as horizontal
void ppu_setmirroring2(int a, int b, int c, int d);
void ppu_setnt(int index, int bank);
void ppu_setnt_chr(int index, int bank);       // nametable from 1 KB of CHR ROM, read-only
