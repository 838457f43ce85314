#include "cart/chips/mmc5.hpp"

#include <cassert>
#include <cstring>

#include "cart/chips/payload.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/draw.hpp"
#include "ppu/ppu.hpp"
#include "sound/expansion.hpp"

constexpr int payload_bytes = 50;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 prgmode, chrmode, exrammode, ntmap, filltile, fillattr;
static u8 prg[5];    // $5113 (RAM at $6000), $5114-$5117
static u16 chr[12];  // $5120-$5127 the sprite set (A), $5128-$512B the background set (B); 10 bits
static u8 chrhigh;   // $5130: the upper bits the next CHR register write takes
static u8 lastset;   // 0 when $5120-$5127 was written last, 1 for $5128-$512B
static u8 irqtarget, irqenabled, irqpending, inframe, irqline;
static u8 mul[2];
static u8 splitmode, splity, splitbank;  // $5200-$5202
static u8 ramprotect[2];

// The machine has four nametables of 1 KB; the MMC5 boards use two, so the extra RAM takes the third,
// and the fill-mode nametable (rebuilt from the fill registers) the fourth.
static u8 *exram() { return nes->nametables[2]; }
static u8 *fillnt() { return nes->nametables[3]; }

static void sound_write(u32 addr, u8 value) { expsound_write(addr, value); }

// 8 KB at CPU page `page` from a $5114-$5117 value: bit 7 set ROM, clear RAM (the low three bits).
static void map8(int page, u8 value) {
    if (value & 0x80 || page == 14) {
        mem_unsetcpu8(page);
        mem_setprg8(page, value & 0x7F);
    } else {
        mem_setsram8(page, value & 7);
    }
}

static void map16(int page, u8 value) {
    map8(page, static_cast<u8>(value & ~1));
    map8(page + 2, static_cast<u8>(value | 1));
}

// Writes reach the PRG RAM only while $5102 holds 2 and $5103 holds 1, wherever the RAM is mapped; reads
// are never blocked.
static bool ramwritable() { return ramprotect[0] == 2 && ramprotect[1] == 1; }

static void protectram() {
    const rom_t *r = nes->rom;
    for (int page = 6; page < 14; page++) {
        const u8 *w = mem_getwriteptr(page);
        if (w && r->sram && w >= r->sram && w < r->sram + r->sramsize) {
            mem_setwriteptr(page, nullptr);
            mem_setwrite(page, nullptr);
        }
    }
}

static void syncprg() {
    mem_setsram8(6, prg[0] & 7);
    switch (prgmode) {
        case 0:
            for (int i = 0; i < 4; i++) map8(8 + 2 * i, static_cast<u8>((prg[4] & ~3) | i | 0x80));
            break;
        case 1:
            map16(8, prg[2]);
            map16(12, static_cast<u8>(prg[4] | 0x80));
            break;
        case 2:
            map16(8, prg[2]);
            map8(12, prg[3]);
            map8(14, prg[4]);
            break;
        default:
            for (int i = 0; i < 4; i++) map8(8 + 2 * i, prg[1 + i]);
            break;
    }
    if (!ramwritable()) protectram();
}

// Maps one CHR set: 0 the sprite set, 1 the background set (whose four registers repeat in both halves).
static int mappedset = -1;  // the set on the pattern pages now; -1 none yet

// With 8x16 sprites the two sets trade places twice a line; each set's pattern pages are kept once
// mapped, and swapped back in by copying, until a write changes that set.
struct chrpages_t {
    bool valid;
    u8 *read[8], *write[8], *cache[8], *hflip[8];
};
static chrpages_t kept[2];

static void forget(int set) { kept[set].valid = false; }

static void keep(chrpages_t &k, bool save) {
    u8 **const areas[4][2] = {{k.read, nes->ppureadpages},
                              {k.write, nes->ppuwritepages},
                              {k.cache, nes->cachepages},
                              {k.hflip, nes->cachepages_hflip}};
    for (auto &a : areas)
        for (int i = 0; i < 8; i++) (save ? a[0][i] : a[1][i]) = (save ? a[1][i] : a[0][i]);
    k.valid = true;
}

static void mapchr(int set) {
    mappedset = set;
    if (kept[set].valid) {
        keep(kept[set], false);
        return;
    }
    const u16 *r = set ? chr + 8 : chr;
    const int n = set ? 4 : 8;
    void (*map1)(int, int) = nes->rom->chrsize ? mem_setchr1 : mem_setvram1;
    void (*map2)(int, int) = nes->rom->chrsize ? mem_setchr2 : mem_setvram2;
    void (*map4)(int, int) = nes->rom->chrsize ? mem_setchr4 : mem_setvram4;
    void (*map8)(int, int) = nes->rom->chrsize ? mem_setchr8 : mem_setvram8;
    switch (chrmode) {
        case 0:
            map8(0, r[n - 1]);
            break;
        case 1:
            map4(0, r[(n - 1) & 3]);
            map4(4, r[n - 1]);
            break;
        case 2:
            for (int i = 0; i < 4; i++) map2(2 * i, r[(2 * i + 1) & (n - 1)]);
            break;
        default:
            for (int i = 0; i < 8; i++) map1(i, r[i & (n - 1)]);
            break;
    }
    keep(kept[set], true);
}

static bool tallsprites() { return (nes->control0 & 0x20) != 0; }

// Maps again only the windows register r (0-7 of the sprite set, 0-3 of the background set) feeds.
static void mapchrreg(int set, int r) {
    const bool rom = nes->rom->chrsize != 0;
    const u16 *regs = set ? chr + 8 : chr;
    const int last = set ? 3 : 7;
    const int bank = regs[r];
    switch (chrmode) {
        case 0:
            if (r == last) (rom ? mem_setchr8 : mem_setvram8)(0, bank);
            break;
        case 1:
            if (set && r == 3) {
                (rom ? mem_setchr4 : mem_setvram4)(0, bank);
                (rom ? mem_setchr4 : mem_setvram4)(4, bank);
            } else if (!set && (r == 3 || r == 7)) {
                (rom ? mem_setchr4 : mem_setvram4)(r - 3, bank);
            }
            break;
        case 2:
            if (!(r & 1)) break;
            (rom ? mem_setchr2 : mem_setvram2)(r - 1, bank);
            if (set) (rom ? mem_setchr2 : mem_setvram2)(r + 3, bank);
            break;
        default:
            (rom ? mem_setchr1 : mem_setvram1)(r, bank);
            if (set) (rom ? mem_setchr1 : mem_setvram1)(r + 4, bank);
            break;
    }
}

// Between lines the sprite set is mapped with 8x16 sprites (the sprites are fetched then), otherwise the
// set written last; the background set comes in only while a line's background is drawn.
static int restset() { return tallsprites() ? 0 : lastset; }

static void syncchr() {
    forget(0);
    forget(1);
    mapchr(restset());
}

// The chip watches $2000: the sprite size decides which set is on the pages between lines.
static writefunc_t machine_write2;

static void write_ppu(u32 addr, u8 value) {
    if (machine_write2) machine_write2(addr, value);
    if ((addr & 7) == 0 && restset() != mappedset) mapchr(restset());
}

static void bgbanks(int drawing) {
    if (drawing) {
        if (tallsprites() && mappedset != 1) mapchr(1);
    } else if (mappedset != restset()) {
        mapchr(restset());
    }
}

static void syncnt() {
    u8 *fill = fillnt();
    std::memset(fill, filltile, 0x3C0);
    std::memset(fill + 0x3C0, (fillattr & 3) * 0x55, 0x40);
    for (int i = 0; i < 4; i++) {
        const int sel = (ntmap >> (2 * i)) & 3;
        if (sel < 2) {
            ppu_setnt(i, sel);
            continue;
        }
        // The extra RAM is a nametable only in modes 0 and 1; otherwise the slot reads as zeros.
        u8 *p = sel == 3 ? fill : (exrammode < 2 ? exram() : nullptr);
        const int page = 8 + i;
        nes->ppureadpages[page] = nes->ppureadpages[page + 4] = p;
        nes->ppuwritepages[page] = nes->ppuwritepages[page + 4] = sel == 2 ? p : nullptr;
    }
}

// The decoded CHR the background hook draws from, taken at every sync: the hook runs for every tile.
static const u8 *tilecache;
static u32 tilemask, tilesize;

static void synctiles() {
    const rom_t *r = nes->rom;
    tilecache = r->chrsize ? r->chrcache : r->vramcache;
    tilesize = r->chrsize ? r->chrsize : r->vramsize;
    tilemask = r->chrsize ? r->chrmask : r->vrammask;
    if (tilesize < 4096) tilecache = nullptr;
}

// The 16 decoded bytes of 4 KB bank `bank`, tile `tile`.
static inline const u8 *decodedtile(u32 bank, u8 tile) {
    u32 off = ((bank << 12) + tile * 16u) & tilemask;
    if (off >= tilesize) off %= tilesize;
    return tilecache + off;
}

// The split region takes its tiles and attributes from the extra RAM, with its own vertical scroll and
// pattern bank; outside it, extended attributes give each cell its own bank and palette.
static const u8 *bgtile(int column, u32 cell, u8 tile, int *row, int *palette) {
    if (!tilecache) return nullptr;
    if ((splitmode & 0x80) && exrammode < 2) {
        const int edge = splitmode & 0x1F;
        if ((splitmode & 0x40) ? column >= edge : column < edge) {
            int y = splity + nes->scanline;
            if (y >= 240) y -= 240;
            const int col = column & 31;
            const u8 *ex = exram();
            const u8 a = ex[0x3C0 + ((y >> 5) << 3) + (col >> 2)];
            *palette = (a >> (((y >> 2) & 4) | (col & 2))) & 3;
            *row = y & 7;
            return decodedtile(splitbank, ex[((y >> 3) << 5) + col]);
        }
    }
    if (exrammode != 1) return nullptr;
    const u8 a = exram()[cell & 0x3FF];
    *palette = a >> 6;
    return decodedtile((a & 0x3Fu) | ((chrhigh & 3u) << 6), tile);
}

static void syncbgtile() {
    synctiles();
    ppu_setbgtile((exrammode == 1 || (splitmode & 0x80)) ? bgtile : nullptr);
}

static void sync() {
    syncprg();
    syncchr();
    syncnt();
    syncbgtile();
}

u8 mmc5_read(u32 addr) {
    switch (addr) {
        case 0x5204: {
            const u8 v = static_cast<u8>((irqpending << 7) | (inframe << 6));
            irqpending = 0;
            return v;
        }
        case 0x5205:
            return static_cast<u8>(mul[0] * mul[1]);
        case 0x5206:
            return static_cast<u8>((mul[0] * mul[1]) >> 8);
    }
    if (addr >= 0x5C00 && exrammode >= 2) return exram()[addr & 0x3FF];
    return static_cast<u8>(addr >> 8);  // open bus
}

void mmc5_write(u32 addr, u8 value) {
    if (addr >= 0x5C00) {
        // Modes 0 and 1 take writes only while the picture is drawn; otherwise a zero lands. Mode 3 is
        // read-only.
        if (exrammode < 2)
            exram()[addr & 0x3FF] = inframe ? value : 0;
        else if (exrammode == 2)
            exram()[addr & 0x3FF] = value;
        return;
    }
    if (addr < 0x5100) {
        if (addr < 0x5016) sound_write(addr, value);
        return;
    }
    if (addr >= 0x5120 && addr <= 0x512B) {
        const int i = static_cast<int>(addr - 0x5120);
        const int set = i >= 8;
        chr[i] = static_cast<u16>(value | ((chrhigh & 3) << 8));
        lastset = static_cast<u8>(set);
        forget(set);
        // Games rewrite these many times a frame: with the set on the pages unchanged, only the windows
        // this register feeds are mapped again, and nothing when its set is not on the pages.
        if (restset() != mappedset)
            mapchr(restset());
        else if (mappedset == set)
            mapchrreg(set, set ? i - 8 : i);
        return;
    }
    switch (addr) {
        case 0x5100:
            prgmode = value & 3;
            syncprg();
            break;
        case 0x5101:
            chrmode = value & 3;
            forget(0);
            forget(1);
            syncchr();
            break;
        case 0x5102:
        case 0x5103:
            ramprotect[addr & 1 ? 1 : 0] = value & 3;
            syncprg();
            break;
        case 0x5104:
            exrammode = value & 3;
            syncnt();
            syncbgtile();
            break;
        case 0x5105:
            ntmap = value;
            syncnt();
            break;
        case 0x5106:
            filltile = value;
            syncnt();
            break;
        case 0x5107:
            fillattr = value & 3;
            syncnt();
            break;
        case 0x5113:
        case 0x5114:
        case 0x5115:
        case 0x5116:
        case 0x5117:
            prg[addr - 0x5113] = value;
            syncprg();
            break;
        case 0x5130:
            chrhigh = value & 3;
            syncbgtile();
            break;
        case 0x5200:
            splitmode = value;
            syncbgtile();
            break;
        case 0x5201:
            splity = value;
            break;
        case 0x5202:
            splitbank = value;
            break;
        case 0x5203:
            irqtarget = value;
            break;
        case 0x5204:
            irqenabled = value & 0x80;
            if (irqenabled && irqpending) dead6502_irq();
            break;
        case 0x5205:
        case 0x5206:
            mul[addr - 0x5205] = value;
            break;
    }
}

// Called at the end of each line: the chip sees the next line start. Line 20 ends the pre-render line, so
// its call starts the picture; lines 21-259 end visible lines 0-238 and count; 260 ends the picture.
void mmc5_line(int line, int) {
    if (line == 1000 || line < 20) return;
    if (!(nes->control1 & 0x18) || line >= 260) {
        inframe = 0;
        return;
    }
    if (line == 20 || !inframe) {
        inframe = 1;
        irqline = 0;
        return;
    }
    irqline++;
    if (irqline == irqtarget && irqtarget != 0) {
        irqpending = 1;
        if (irqenabled) dead6502_irq();
    }
}

void mmc5_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    // States from before the chip kept registers carry a zero here and leave the chip as it is.
    if (mode == 0 && data[0] != 1) return;
    payload_t p = payload_open(mode, data);
    u8 marker = 1;
    payload_u8(p, marker);
    payload_u8(p, prgmode);
    for (u8 &b : prg) payload_u8(p, b);
    payload_u8(p, chrmode);
    for (u16 &c : chr) payload_le16(p, c);
    payload_u8(p, chrhigh);
    payload_u8(p, lastset);
    payload_u8(p, exrammode);
    payload_u8(p, ntmap);
    payload_u8(p, filltile);
    payload_u8(p, fillattr);
    payload_u8(p, irqtarget);
    payload_u8(p, irqenabled);
    payload_u8(p, irqpending);
    payload_u8(p, inframe);
    payload_u8(p, irqline);
    payload_u8(p, mul[0]);
    payload_u8(p, mul[1]);
    payload_u8(p, ramprotect[0]);
    payload_u8(p, ramprotect[1]);
    payload_u8(p, splitmode);
    payload_u8(p, splity);
    payload_u8(p, splitbank);
    assert(p.pos == payload_bytes);
    if (mode == 0) {
        // Whatever a state holds, the mode registers index tables of four.
        prgmode &= 3;
        chrmode &= 3;
        exrammode &= 3;
        fillattr &= 3;
        lastset &= 1;
        for (u16 &c : chr) c &= 0x3FF;
    }
    sync();
}

void mmc5_init() {
    nes_setsramsize(8);
    if (mem_getwrite(2) != write_ppu) machine_write2 = mem_getwrite(2);
    mem_setwrite(2, write_ppu);
    mem_setwrite(3, write_ppu);
    mappedset = -1;
    mem_setread(5, mmc5_read);
    mem_setwrite(5, mmc5_write);
    prgmode = 0;
    // $5117 powers up with all bits set, so the CPU finds its vectors in the last bank.
    prg[0] = prg[1] = prg[2] = prg[3] = 0;
    prg[4] = 0xFF;
    chrmode = 0;
    for (u16 &c : chr) c = 0;
    chrhigh = lastset = 0;
    exrammode = ntmap = filltile = fillattr = 0;
    irqtarget = irqenabled = irqpending = inframe = irqline = 0;
    mul[0] = mul[1] = 0xFF;
    ramprotect[0] = ramprotect[1] = 0;
    splitmode = splity = splitbank = 0;
    ppu_setbgbanks(bgbanks);
    expsound_attach(EXP_MMC5);
    sync();
}

void mmc5_reset(int) { mmc5_init(); }
