// iNES 71 (Camerica): UxROM at $C000 up, one-screen mirroring at $9000.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

// Two registers drive the board: one picks the 16 KB bank at $8000, the other the one-screen
// nametable. The bank at $C000 stays fixed and the patterns come from RAM.
static u8 reg[2];

static void sync() {
    mem_setprg16(8, reg[1]);
    mem_setprg16(12, 255);
    mem_setvram8(0, 0);
    // Only bit 4 counts: 0x10 shows the upper screen, 0x0F the lower.
    ppu_setmirroring((reg[0] & 0x10) ? MIRROR_SINGLE_UPPER : MIRROR_SINGLE_LOWER);
}

static void write(u32 addr, u8 value) {
    const u32 a = addr & 0xFFFF;
    // The bank register answers at $C000-$FFFF although the bank it switches sits at $8000; writes
    // to $8000-$8FFF and $A000-$BFFF change nothing.
    if (a >= 0xC000)
        reg[1] = value;
    else if ((a & 0xF000) == 0x9000)
        reg[0] = value;
    else
        return;
    sync();
}

static void reset(int) {
    reg[0] = reg[1] = 0;
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    sync();
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg[0]);
    payload_u8(p, reg[1]);
    sync();
}

const mapper_t mapper71 = {71, reset, nullptr, nullptr, state};
