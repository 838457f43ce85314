// CPU and PPU page tables. Bank switching is pointer assignment only; nothing is copied.
#include "machine/memory.hpp"

#include "cart/rom.hpp"
#include "machine/nes.hpp"

namespace {

// Offset of one page of an area. The bank folds through the mask; an area whose size is not a power
// of two (48 KB PRG, 24 KB or 44 KB RAM) has a mask reaching past its end, so offsets beyond the end
// fold back by the gap, keeping the top of the mask space on the top of the area: the "last bank"
// that boards name as -1 stays the last bank. A page that would still run past the end (an area
// smaller than the bank) wraps modulo the size. Returns false when the area is smaller than a page.
bool page_offset(u32 bankoffset, u32 mask, u32 step, u32 size, u32 pagesize, u32 *out) {
    if (size < pagesize) return false;
    u64 off = bankoffset & mask;
    const u64 span = static_cast<u64>(mask) + 1;
    if (off >= size && span > size) off -= span - size;
    off += step;
    if (off >= size) off %= size;
    if (off > size - pagesize) off = (size / pagesize - 1) * pagesize;
    *out = static_cast<u32>(off);
    return true;
}

dead6502data_t &cpu() { return nes->cpu; }

// Boards name pages near the top of the map; a span never wraps past page 15 into page 0.
bool page_ok(int page) { return page >= 0 && page < 16; }

void setprg(int page, int bank, u32 banksize) {
    const rom_t *rom = nes->rom;
    if (!rom || !rom->prg) return;
    const u32 base = static_cast<u32>(bank) * banksize;
    for (u32 i = 0; i < banksize / 4096; i++) {
        const int p = page + static_cast<int>(i);
        u32 off;
        if (!page_ok(p) || !page_offset(base, rom->prgmask, i * 4096, rom->prgsize, 4096, &off)) continue;
        cpu().opreadpages[p] = rom->prg + off;
        cpu().readpages[p] = rom->prg + off;
    }
}

void setsram(int page, int bank, u32 banksize) {
    const rom_t *rom = nes->rom;
    if (!rom || rom->sramsize == 0 || !rom->sram) return;
    const u32 base = static_cast<u32>(bank) * banksize;
    for (u32 i = 0; i < banksize / 4096; i++) {
        const int p = page + static_cast<int>(i);
        u32 off;
        if (!page_ok(p) || !page_offset(base, rom->srammask, i * 4096, rom->sramsize, 4096, &off)) continue;
        cpu().opreadpages[p] = rom->sram + off;
        cpu().readpages[p] = rom->sram + off;
        cpu().writepages[p] = rom->sram + off;
        cpu().readfuncs[p] = nes_read_mem;
        cpu().writefuncs[p] = nes_write_mem;
    }
}

// CHR ROM and CHR RAM share the shape: data, two decoded caches at the same offsets.
void setchrarea(int page, int bank, u32 banksize, u8 *area, u8 *cache, u8 *cache_hflip, u32 mask, u32 size,
                bool writable) {
    if (!area) return;
    const u32 base = static_cast<u32>(bank) * banksize;
    for (u32 i = 0; i < banksize / 1024; i++) {
        const int p = page + static_cast<int>(i);
        u32 off;
        if (!page_ok(p) || !page_offset(base, mask, i * 1024, size, 1024, &off)) continue;
        nes->ppureadpages[p] = area + off;
        nes->ppuwritepages[p] = writable ? area + off : nullptr;
        nes->cachepages[p] = cache ? cache + off : nullptr;
        nes->cachepages_hflip[p] = cache_hflip ? cache_hflip + off : nullptr;
    }
}

void setchr(int page, int bank, u32 banksize) {
    const rom_t *rom = nes->rom;
    if (!rom) return;
    setchrarea(page, bank, banksize, rom->chr, rom->chrcache, rom->chrcache_hflip, rom->chrmask, rom->chrsize, false);
}

void setvram(int page, int bank, u32 banksize) {
    const rom_t *rom = nes->rom;
    if (!rom) return;
    setchrarea(page, bank, banksize, rom->vram, rom->vramcache, rom->vramcache_hflip, rom->vrammask, rom->vramsize,
               true);
}

}  // namespace

void mem_setread(int page, readfunc_t handler) {
    if (!page_ok(page)) return;
    cpu().opreadfuncs[page] = handler;
    cpu().readfuncs[page] = handler;
}

void mem_setreadptr(int page, u8 *pointer) {
    if (!page_ok(page)) return;
    cpu().opreadpages[page] = pointer;
    cpu().readpages[page] = pointer;
}

void mem_setopreadptr(int page, u8 *pointer) {
    if (page_ok(page)) cpu().opreadpages[page] = pointer;
}

void mem_setwrite(int page, writefunc_t handler) {
    if (page_ok(page)) cpu().writefuncs[page] = handler;
}

void mem_setwriteptr(int page, u8 *pointer) {
    if (page_ok(page)) cpu().writepages[page] = pointer;
}

readfunc_t mem_getread(int page) { return page_ok(page) ? cpu().readfuncs[page] : nullptr; }
u8 *mem_getreadptr(int page) { return page_ok(page) ? cpu().readpages[page] : nullptr; }
writefunc_t mem_getwrite(int page) { return page_ok(page) ? cpu().writefuncs[page] : nullptr; }
u8 *mem_getwriteptr(int page) { return page_ok(page) ? cpu().writepages[page] : nullptr; }

// The opcode handler stays: a board may still serve opcode fetches from an unmapped page.
void mem_unsetcpu4(int page) {
    if (!page_ok(page)) return;
    cpu().readpages[page] = nullptr;
    cpu().opreadpages[page] = nullptr;
    cpu().writepages[page] = nullptr;
    cpu().readfuncs[page] = nullptr;
    cpu().writefuncs[page] = nullptr;
}

void mem_unsetcpu8(int page) {
    mem_unsetcpu4(page);
    mem_unsetcpu4(page + 1);
}

void mem_setprg4(int page, int bank) { setprg(page, bank, 4096); }
void mem_setprg8(int page, int bank) { setprg(page, bank, 8192); }
void mem_setprg16(int page, int bank) { setprg(page, bank, 16384); }
void mem_setprg32(int page, int bank) { setprg(page, bank, 32768); }
void mem_setsram4(int page, int bank) { setsram(page, bank, 4096); }
void mem_setsram8(int page, int bank) { setsram(page, bank, 8192); }
void mem_setchr1(int page, int bank) { setchr(page, bank, 1024); }
void mem_setchr2(int page, int bank) { setchr(page, bank, 2048); }
void mem_setchr4(int page, int bank) { setchr(page, bank, 4096); }
void mem_setchr8(int page, int bank) { setchr(page, bank, 8192); }
void mem_setvram1(int page, int bank) { setvram(page, bank, 1024); }
void mem_setvram2(int page, int bank) { setvram(page, bank, 2048); }
void mem_setvram4(int page, int bank) { setvram(page, bank, 4096); }
void mem_setvram8(int page, int bank) { setvram(page, bank, 8192); }

void mem_setnt(int page, int bank) {
    if (!page_ok(page)) return;
    u8 *nt = nes->nametables[bank & 3];
    nes->ppureadpages[page] = nt;
    nes->ppuwritepages[page] = nt;
}
