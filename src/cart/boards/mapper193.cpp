// iNES 193 (NTDEC): PRG and CHR registers in $4020-$7FFF, told apart by the two low address bits.
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"

static u8 prg, chr[3];

static void sync() {
    mem_setprg32(8, -1);
    mem_setprg8(8, prg);
    mem_setchr4(0, chr[0]);
    mem_setchr2(4, chr[1]);
    mem_setchr2(6, chr[2]);
}

static void write(u32 addr, u8 value) {
    switch (addr & 3) {
        case 0:
            chr[0] = (value >> 2) & 0x3F;
            break;
        case 1:
        case 2:
            chr[addr & 3] = (value >> 1) & 0x7F;
            break;
        case 3:
            prg = value;
            break;
    }
    sync();
}

static void reset(int) {
    prg = 0;
    chr[0] = 0;
    chr[1] = 2;
    chr[2] = 3;
    extreg_install(write, nullptr);
    mem_setwrite(6, write);
    mem_setwrite(7, write);
    sync();
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, prg);
    for (u8 &c : chr) payload_u8(p, c);
    sync();
}

const mapper_t mapper193 = {193, reset, nullptr, nullptr, state};
