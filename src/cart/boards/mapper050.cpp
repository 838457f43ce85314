// iNES 50: a disk-game conversion with fixed 8 KB banks around one switchable bank at $C000, and a timer.
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/payload.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static u8 prg, enable;

static void sync() {
    mem_setprg8(6, 15);
    mem_setprg8(8, 8);
    mem_setprg8(10, 9);
    mem_setprg8(12, prg);
    mem_setprg8(14, 11);
    if (nes->rom->chrsize)
        mem_setchr8(0, 0);
    else
        mem_setvram8(0, 0);
}

static void write(u32 addr, u8 value) {
    // Address bits 6-5 must be 01; bit 8 then picks the register, so $4020 decodes to the bank and
    // $4120 to the enable.
    if ((addr & 0x60) != 0x20) return;
    // The bank number is scrambled: value bit 0 becomes bit 2, bits 1-2 move down one and bit 3
    // stays, so 5 selects bank 6.
    if (addr & 0x100)
        enable = value & 1;
    else
        prg = static_cast<u8>(((value & 1) << 2) | ((value >> 1) & 3) | (value & 8));
    sync();
}

static void reset(int) {
    prg = enable = 0;
    extreg_install(write, nullptr);
    sync();
}

static void line(int line, int) {
    if (line == 41 && enable) dead6502_irq();
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, prg);
    payload_u8(p, enable);
    sync();
}

const mapper_t mapper50 = {50, reset, nullptr, line, state};
