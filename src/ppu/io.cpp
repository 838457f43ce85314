// The CPU-visible PPU registers ($2000-$3FFF, every eight bytes) and access to PPU memory.
#include "ppu/io.hpp"

#include "cart/mapper_ines.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"
#include "ppu/cache.hpp"
#include "ppu/draw.hpp"
#include "ppu/event.hpp"
#include "ppu/palette.hpp"
#include "shell/log.hpp"

// The address the CPU last put on the PPU bus, through $2006 or a data-port access and its increment, for the A12 edge
// seen by boards that count PPU address line 12; a rendered frame leaves it at a nametable fetch. Neither reset
// nor saved.
static u16 busaddr;

bool ppu_busbelow1000() { return !(busaddr & 0x1000); }
void ppu_busrendered() { busaddr = 0x2000; }

static void a12_edge(u32 address) {
    if (!(busaddr & 0x1000) && (address & 0x1000) && nes->mapper && nes->mapper->line) nes->mapper->line(1000, 0);
    busaddr = static_cast<u16>(address);
}

// Every pattern byte written shows at once, so the row it belongs to is re-decoded in both caches: a
// program may write a tile in any order, one plane only, or a few rows of it.
static void refresh_tile(u32 address) {
    if (address >= 0x2000) return;
    int page = address >> 10;
    u32 o = address & 0x3F0;
    const u8 *source = nes->ppureadpages[page];
    if (!source || !nes->cachepages[page] || !nes->cachepages_hflip[page]) return;
    const int row = address & 7;
    convert_row(source + o, nes->cachepages[page] + o, row, 0);
    convert_row(source + o, nes->cachepages_hflip[page] + o, row, 1);
}

static void page_write(u32 address, u8 value) {
    int page = (address >> 10) & 15;
    if (nes->ppuwritepages[page])
        nes->ppuwritepages[page][address & 0x3FF] = value;
    else if (nes->ppuwritefuncs[page])
        nes->ppuwritefuncs[page](address, value);
    else
        log_message("ppumem_write: write to unmapped memory at $%04X\n", address);
    refresh_tile(address);
}

u8 ppumem_read(u32 address) {
    int page = (address >> 10) & 15;
    if (nes->ppureadpages[page]) return nes->ppureadpages[page][address & 0x3FF];
    if (nes->ppureadfuncs[page]) return nes->ppureadfuncs[page](address);
    log_message("ppumem_read: read from unmapped memory at $%04X\n", address);
    return 0;
}

u8 ppumem_peek(u32 address) {
    address &= 0x3FFF;
    if (address >= 0x3F00) return nes->palram[address & 0x1F];
    const u8 *p = nes->ppureadpages[(address >> 10) & 15];
    return p ? p[address & 0x3FF] : 0;
}

void ppumem_write(u32 address, u8 value) { page_write(address, value); }

u8 pal_read(int index) { return nes->palram[index & 31]; }
void pal_write(int index, u8 value) { nes->palram[index & 31] = value; }

static u32 increment() { return (nes->control0 & 4) ? 32 : 1; }

static u8 data_read() {
    nes->readbuf = nes->readlatch;
    nes->scroll &= 0x3FFF;
    u32 address = nes->scroll;
    a12_edge(address);
    nes->readlatch = ppumem_read(address);
    // Palette reads come back at once; the latch still takes the nametable byte underneath.
    if (address >= 0x3F00) nes->readbuf = nes->palram[address & 0x1F];
    nes->scroll += increment();
    a12_edge(nes->scroll);  // the incremented address stays on the bus
    return nes->readbuf;
}

static void data_write(u8 value) {
    u32 address = nes->scroll & 0x3FFF;
    a12_edge(address);
    if (address < 0x3F00) {
        page_write(address, value);
    } else if ((address & 0x0F) == 0) {
        // The backdrop lives in every fourth entry: the renderer leaves attribute*4 for transparent pixels.
        for (int i = 0; i < 32; i += 4) {
            nes->palram[i] = value;
            palette_updateentry(i);
        }
    } else if (address & 3) {
        nes->palram[address & 0x1F] = value;
        palette_updateentry(address & 0x1F);
    }
    nes->scroll = (nes->scroll + increment()) & 0x3FFF;
    a12_edge(nes->scroll);
}

static u8 status_read() {
    // ppucycles still holds the count at the start of the reading instruction.
    if (ppucycles == 89341) {
        nes->vblankskip = 1;
        nes->nmienable = 0;
    } else if (ppucycles == 0 || ppucycles == 1) {
        nes->nmienable = 0;
    }
    u8 result = (nes->readbuf & 0x1F) | (nes->status & 0xE0);
    if (result & 0x80) nes->status &= 0x60;
    nes->toggle = 0;
    return result;
}

u8 ppu_read(u32 address) {
    if ((address & 7) == 7) ppu_event_catchup();
    if ((address & 7) == 2) ppu_event_status();
    switch (address & 7) {
        case 2:
            return status_read();
        case 4:
            return nes->sprmem[nes->spraddr];
        case 7:
            return data_read();
        default:
            return nes->readbuf;
    }
}

void ppu_write(u32 address, u8 value) {
    ppu_event_catchup();
    switch (address & 7) {
        case 0:
            // Enabling NMI while the vertical-blank flag is up raises one at once; up to cycle 2 of the
            // frame the vertical-blank event still sees the enable and raises it itself.
            if (!nes->nmienable && (value & 0x80) && (nes->status & 0x80) && ppucycles >= 2 &&
                !ppu_event_vblankending())
                dead6502_nmi_next();
            nes->control0 = value;
            nes->nmienable = value & 0x80;
            nes->scrolltemp = (nes->scrolltemp & 0x73FF) | ((value & 3u) << 10);
            break;
        case 1:
            ppu_event_bgwrite();
            palette_setactive((value >> 5) & 7);
            nes->control1 = value;
            break;
        case 2:
            break;
        case 3:
            nes->spraddr = value;
            break;
        case 4:
            nes->sprmem[nes->spraddr++] = value;
            ppu_sprmemchanged();
            break;
        case 5:
            if (nes->toggle == 0) {
                nes->scrolltemp = (nes->scrolltemp & ~0x1Fu) | (value >> 3);
                nes->scrollx = value & 7;
                nes->toggle = 1;
            } else {
                nes->scrolltemp = (nes->scrolltemp & 0x0C1F) | ((value & 7u) << 12) | ((value >> 3) << 5);
                nes->toggle = 0;
            }
            break;
        case 6:
            if (nes->toggle == 0) {
                nes->scrolltemp = (nes->scrolltemp & 0x00FF) | ((value & 0x3Fu) << 8);
                nes->toggle = 1;
            } else {
                nes->scrolltemp = (nes->scrolltemp & 0x7F00) | value;
                nes->scroll = nes->scrolltemp;
                nes->toggle = 0;
                a12_edge(nes->scroll);
            }
            break;
        case 7:
            data_write(value);
            break;
    }
}
