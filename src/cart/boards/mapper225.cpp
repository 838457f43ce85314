// iNES 225: big multicarts decoding the address, with four 4-bit scratch registers at $5800-$5FFF.
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/latch.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

static u8 scratch[4];

static void sync() {
    const int a = latch_addr;
    const int k = ((a >> 8) & 0x40) | ((a >> 6) & 0x3F);
    if (a & 0x1000) {
        mem_setprg16(8, k);
        mem_setprg16(12, k);
    } else {
        mem_setprg32(8, k);
    }
    mem_setchr8(0, ((a >> 8) & 0x40) | (a & 0x3F));
    ppu_setmirroring((~a >> 13) & 1);
}

static void write5(u32 addr, u8 value) {
    if ((addr & 0xFFFF) >= 0x5800) scratch[addr & 3] = value & 0x0F;
}

static u8 read5(u32 addr) { return (addr & 0xFFFF) >= 0x5800 ? scratch[addr & 3] : 0; }

static void reset(int) {
    for (u8 &s : scratch) s = 0;
    extreg_install(write5, read5);
    latch_init(sync);
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    latch_payload(p);
    for (u8 &s : scratch) payload_u8(p, s);
    sync();
}

const mapper_t mapper225 = {225, reset, nullptr, nullptr, state};
