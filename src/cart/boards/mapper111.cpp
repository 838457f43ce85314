// iNES 111, GTROM: 32 KB flash PRG banks, two CHR RAM pages and two pages of four nametables, one register.
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/flash.hpp"
#include "cart/chips/payload.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static u8 reg;

// The board RAM is four 8 KB pages: two of patterns, then two that hold four nametables each, $3000-$3EFF
// included. The console's own nametable RAM is never used.
static void sync() {
    mem_setprg32(8, reg & 0x0F);
    mem_setvram8(0, (reg >> 4) & 1);
    const int nt = 2 + ((reg >> 5) & 1);
    for (int page = 8; page < 16; page++) mem_setvram1(page, nt * 8 + (page - 8));
}

// Any access with A14 and A12 set below $8000 clocks the register, reads included; a read latches what
// the bus holds, which for the usual absolute read is the high byte of the address.
static void write(u32 addr, u8 value) {
    if ((addr & 0x5000) != 0x5000 || (addr & 0xFFFF) >= 0x8000) return;
    reg = value;
    sync();
}

static u8 read(u32 addr) {
    const u8 bus = static_cast<u8>(addr >> 8);
    write(addr, bus);
    return bus;
}

static void writeflash(u32 addr, u8 value) {
    const bool before = flash_idmode();
    flash_write((static_cast<u32>(reg & 0x0F) << 15) | (addr & 0x7FFF), value);
    if (flash_idmode() != before) {
        sync();
        if (flash_idmode())
            for (int page = 8; page < 16; page++) mem_setreadptr(page, nullptr);
    }
}

static u8 readid(u32 addr) { return flash_idread(addr & 1); }

static void reset(int) {
    reg = 0;
    if (nes->rom->vramsize < 32768) nes_setvramsize(4);
    flash_init();
    extreg_install(write, read);
    mem_unsetcpu4(7);
    mem_setwrite(7, write);
    mem_setread(7, read);
    for (int page = 8; page < 16; page++) {
        mem_setwrite(page, writeflash);
        mem_setread(page, readid);
    }
    sync();
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg);
    sync();
}

const mapper_t mapper111 = {111, reset, nullptr, nullptr, state};
