// "BMC-Generic42in1": multicart with two registers at $8000 up, told apart by address bit 0.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

static u8 reg[2];

static void sync() {
    if (reg[0] & 0x20) {
        const int bank = ((reg[0] & 0x80) >> 2) | reg[0];
        mem_setprg16(8, bank);
        mem_setprg16(12, bank);
    } else {
        mem_setprg32(8, ((reg[0] & 0x80) >> 3) | (reg[0] >> 1));
    }
    ppu_setmirroring((reg[0] >> 6) & 1);
}

static void write(u32 addr, u8 value) {
    reg[addr & 1] = value;
    sync();
}

static void reset(int) {
    reg[0] = reg[1] = 0;
    mem_setchr8(0, 0);
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    sync();
}

// Saved although the board once kept nothing: a loaded state must show the banks it was taken with.
static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg[0]);
    payload_u8(p, reg[1]);
    sync();
}

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_bmc_generic42in1 = {
    {-1, reset, nullptr, nullptr, state}, "BMC-Generic42in1", 36, 8, 0, 2, 0, 0};
