#include "cart/chips/mmc5.hpp"

#include "machine/memory.hpp"

static u8 prgsize;  // PRG mode 0-3
static u8 prg[5];

static void sync() {
    mem_setprg8(6, prg[0] & 0x7F);  // ROM at $6000; writes there have no handler and are dropped
    switch (prgsize) {
        case 0:
            mem_setprg32(8, prg[4]);
            break;
        case 1:
            mem_setprg16(8, prg[2]);
            mem_setprg16(12, prg[2]);
            break;
        case 2:
            mem_setprg16(8, prg[2]);
            mem_setprg8(12, prg[3]);
            mem_setprg8(14, prg[4]);
            break;
        default:
            for (int i = 0; i < 4; i++) mem_setprg8(8 + i * 2, prg[1 + i]);
            break;
    }
}

void mmc5_init() {
    mem_setwrite(5, mmc5_write);
    prgsize = 0;
    // $5117 powers up with all bits set, so the CPU finds its vectors in the last bank.
    prg[0] = prg[1] = prg[2] = prg[3] = 0;
    prg[4] = 0xFF;
    sync();
}

void mmc5_write(u32 addr, u8 value) {
    if (addr == 0x5100) prgsize = value & 3;
    if (addr >= 0x5113 && addr <= 0x5117) prg[addr - 0x5113] = value;
    sync();
}

void mmc5_state(int, u8 *) {}

void mmc5_reset(int) { mmc5_init(); }
