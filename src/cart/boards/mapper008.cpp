// iNES 8: 32 KB PRG in bits 3-5 and the CHR RAM bank in bits 0-2 of one register.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static u8 reg;

static void sync() {
    mem_setprg32(8, (reg >> 3) & 7);
    mem_setvram8(0, reg & 7);
}

static void write(u32, u8 value) {
    reg = value;
    sync();
}

static void reset(int) {
    reg = 0;
    nes_setsramsize(2);
    mem_setsram8(6, 0);
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    sync();
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg);
    sync();
}

const mapper_t mapper8 = {8, reset, nullptr, nullptr, state};
