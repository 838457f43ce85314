// iNES 232 (Camerica Quattro): a 64 KB block at $8000 up, a 16 KB bank inside it at $C000 up.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"

static u8 reg[2];

static void sync() {
    const int block = (reg[0] >> 1) & 0x0C;
    mem_setprg16(8, block | (reg[1] & 3));
    mem_setprg16(12, block | 3);
    mem_setvram8(0, 0);
}

static void write(u32 addr, u8 value) {
    reg[(addr & 0x4000) ? 1 : 0] = value;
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

const mapper_t mapper232 = {232, reset, nullptr, nullptr, state};
