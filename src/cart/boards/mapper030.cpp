// iNES 30, UNROM 512: UxROM with CHR RAM banks and a nametable bit, and on most boards a self-flashable PRG.
#include "cart/boards/boards.hpp"
#include "cart/chips/flash.hpp"
#include "cart/chips/payload.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

static u8 reg;
static bool flashable, conflicts, hvbit;  // hvbit: submapper 3, where bit 7 picks vertical or horizontal
static int nametables;                    // header byte 6 bits 3 and 0: fixed H, fixed V, one-screen, four-screen

static void sync() {
    mem_setprg16(8, reg & 0x1F);
    mem_setprg16(12, 255);
    mem_setvram8(0, (reg >> 5) & 3);
    if (hvbit) {
        ppu_setmirroring((reg & 0x80) ? MIRROR_VERTICAL : MIRROR_HORIZONTAL);
        return;
    }
    switch (nametables) {
        case 0:
            ppu_setmirroring(MIRROR_HORIZONTAL);
            break;
        case 1:
            ppu_setmirroring(MIRROR_VERTICAL);
            break;
        case 2:
            ppu_setmirroring((reg & 0x80) ? MIRROR_SINGLE_UPPER : MIRROR_SINGLE_LOWER);
            break;
        default:
            // Four screens from the last 8 KB of the CHR RAM, $3000-$3EFF included.
            for (int page = 8; page < 16; page++) mem_setvram1(page, 24 + (page - 8));
            break;
    }
}

static void writelatch(u32 addr, u8 value) {
    if (conflicts) {
        const u8 *rom = mem_getreadptr((addr >> 12) & 15);
        if (rom) value &= rom[addr & 0xFFF];
    }
    reg = value;
    sync();
}

static void writeflash(u32 addr, u8 value) {
    const bool before = flash_idmode();
    flash_write((static_cast<u32>(reg & 0x1F) << 14) | (addr & 0x3FFF), value);
    if (flash_idmode() != before) {
        sync();
        if (flash_idmode())
            for (int page = 8; page < 12; page++) mem_setreadptr(page, nullptr);
    }
}

static u8 readid(u32 addr) { return flash_idread(addr & 1); }

static void reset(int) {
    const rom_t *r = nes->rom;
    const int sub = r->submapper;
    const bool battery = r->ines_flags6 & 2;
    flashable = flash_onboard(r);
    conflicts = (sub == 0 && !battery) || sub == 2;
    hvbit = sub == 3;
    nametables = ((r->ines_flags6 >> 2) & 2) | (r->ines_flags6 & 1);
    reg = 0;
    if (r->vramsize < 32768) nes_setvramsize(4);
    flash_init();
    // The latch answers at $8000 up on the boards with bus conflicts, else at $C000 up, leaving $8000-$BFFF to
    // the flash (or to nothing we model: the LEDs of submapper 4).
    for (int page = 8; page < 16; page++) {
        if (page >= 12 || conflicts)
            mem_setwrite(page, writelatch);
        else
            mem_setwrite(page, flashable ? writeflash : nullptr);
        if (page < 12) mem_setread(page, readid);
    }
    sync();
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg);
    sync();
}

const mapper_t mapper30 = {30, reset, nullptr, nullptr, state};
