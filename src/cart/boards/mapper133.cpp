// iNES 133 (Sachen): one register in $4120-$4FFF where address bits 5 and 8 are set.
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"

static u8 reg;

static void sync() {
    mem_setprg32(8, (reg >> 2) & 3);
    mem_setchr8(0, reg & 3);
}

static void write(u32 addr, u8 value) {
    if ((addr & 0xFFFF) >= 0x5000 || (addr & 0x120) != 0x120) return;
    reg = value;
    sync();
}

static void reset(int) {
    reg = 0;
    extreg_install(write, nullptr);
    sync();
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg);
    sync();
}

const mapper_t mapper133 = {133, reset, nullptr, nullptr, state};
