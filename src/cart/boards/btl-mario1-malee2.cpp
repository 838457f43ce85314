// "BTL-MARIO1-MALEE2": fixed banks, 2 KB of PRG mirrored at $6000-$6FFF and 2 KB of battery RAM at $7000-$7FFF.
#include "cart/boards/boards.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static u8 *rom6, *ram7;

static u8 read6(u32 addr) { return rom6 ? rom6[addr & 0x7FF] : 0; }
static u8 read7(u32 addr) { return ram7 ? ram7[addr & 0x7FF] : 0; }

static void write7(u32 addr, u8 value) {
    if (ram7) ram7[addr & 0x7FF] = value;
}

static void reset(int) {
    nes_setsramsize(1);
    mem_setprg32(8, 0);
    mem_setchr8(0, 0);
    // The pages are served by handlers, so each 2 KB shows twice in its 4 KB.
    mem_setprg4(6, 8);
    rom6 = mem_getreadptr(6);
    mem_setsram4(7, 0);
    ram7 = nes->rom->sram && nes->rom->sramsize >= 2048 ? nes->rom->sram : nullptr;
    mem_unsetcpu8(6);
    mem_setread(6, read6);
    mem_setread(7, read7);
    mem_setwrite(7, write7);
}

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_btl_mario1_malee2 = {
    {-1, reset, nullptr, nullptr, nullptr}, "BTL-MARIO1-MALEE2", 36, 8, 0, 2, 0, 0};
