// iNES 79 (AVE NINA-03/06): one register in $4100-$5FFF, decoded on address bit 8.
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"

// Keeps one byte that holds both bank numbers, and each accepted write remaps PRG and CHR
// together.
static u8 reg;

static void sync() {
    mem_setprg32(8, (reg >> 3) & 1);
    mem_setchr8(0, reg & 7);
}

static void write(u32 addr, u8 value) {
    // $4100 and $4300 pass, while $4200 has bit 8 clear and is dropped. A value of 0x0D then gives
    // PRG bank 1 and CHR bank 5.
    if ((addr & 0xFFFF) < 0x4100 || !(addr & 0x100)) return;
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

const mapper_t mapper79 = {79, reset, nullptr, nullptr, state};
