// PPU reset and nametable mirroring: the nametable pages 8-11 and their mirrors 12-15 always move together.
#include "ppu/ppu.hpp"

#include "cart/rom.hpp"
#include "machine/nes.hpp"

void ppu_reset() {
    // The vertical-blank flag reads as set right after reset; everything else survives a soft reset.
    nes->status = 0x80;
    nes->spraddr = 0;
}

void ppu_setnt(int index, int bank) {
    u8 *p = nes->nametables[bank & 3];
    int page = 8 + (index & 3);
    nes->ppureadpages[page] = nes->ppureadpages[page + 4] = p;
    nes->ppuwritepages[page] = nes->ppuwritepages[page + 4] = p;
}

void ppu_setmirroring2(int a, int b, int c, int d) {
    ppu_setnt(0, a);
    ppu_setnt(1, b);
    ppu_setnt(2, c);
    ppu_setnt(3, d);
}

void ppu_setmirroring(int code) {
    switch (code) {
    case MIRROR_VERTICAL: ppu_setmirroring2(0, 1, 0, 1); break;
    case MIRROR_SINGLE_LOWER: ppu_setmirroring2(0, 0, 0, 0); break;
    case MIRROR_SINGLE_UPPER: ppu_setmirroring2(1, 1, 1, 1); break;
    case MIRROR_FOUR: ppu_setmirroring2(0, 1, 2, 3); break;
    default: ppu_setmirroring2(0, 0, 1, 1); break;
    }
}

void ppu_setnt_chr(int index, int bank) {
    const rom_t *r = nes->rom;
    if (!r || !r->chr || r->chrsize < 1024) return;
    u32 offset = (static_cast<u32>(bank) << 10) & r->chrmask;
    // A CHR size that is not a power of two has a mask reaching past its end; never point a page there.
    if (offset + 1024 > r->chrsize) offset %= r->chrsize & ~1023u;
    int page = 8 + (index & 3);
    nes->ppureadpages[page] = nes->ppureadpages[page + 4] = r->chr + offset;
    nes->ppuwritepages[page] = nes->ppuwritepages[page + 4] = nullptr;
}
