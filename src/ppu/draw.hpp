// Whole-line renderer working from the decoded tile cache.
#pragma once
#include "types.hpp"

// One sprite of the next line, evaluated once so that drawing never reads sprite RAM again.
struct sprtemp_t {
    u32 pixels[2];  // the sprite's row: low two bits of each byte, pixels 0-3 and 4-7, already flipped
    u8 attributes;  // bits 0-1 palette, bit 2 behind the background
    u8 x;
    u8 kind;  // 0 empty, 1 sprite, 2 sprite 0 with hit detection
    u8 reserved[5];
};
static_assert(sizeof(sprtemp_t) == 16);

extern u8 screenline[4608];  // visible 256 pixels at offset 8
extern sprtemp_t sprtemp[8];
extern int ppu_hitx;  // the pixel of the last sprite-0 hit the drawing found

void ppu_getsprites();
// Every write to sprite memory (register, DMA, a loaded state) calls this.
void ppu_sprmemchanged();
void ppu_drawline(u8 *line);
// Board hooks into the background, both cleared at every machine reset. `bgbanks(1)` comes before a line's
// background is drawn and `bgbanks(0)` after it, for boards that fetch background patterns from other
// banks than sprites. `bgtile` is asked for every background tile, with its screen column (0-33, the first
// one partly left of the screen), its nametable cell and tile number, and the tile row the scroll gives:
// it returns the tile's 16 decoded bytes and sets the row and the palette to draw them with, or returns
// none to have the tile drawn from the nametable as usual (the MMC5's extended attributes and split).
using bgtilefunc_t = const u8 *(*)(int column, u32 cell, u8 tile, int *row, int *palette);
void ppu_setbgbanks(void (*bgbanks)(int drawing));
void ppu_setbgtile(bgtilefunc_t bgtile);
void drawspriteline(u8 *line);
