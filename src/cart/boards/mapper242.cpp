// iNES 242: 32 KB PRG banks from the address, mirroring from the value, CHR RAM and battery RAM.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

static u8 prg, mirror;

static void sync() {
    static const int codes[4] = {MIRROR_HORIZONTAL, MIRROR_VERTICAL, MIRROR_SINGLE_LOWER, MIRROR_SINGLE_UPPER};
    mem_setprg32(8, prg);
    mem_setvram8(0, 0);
    ppu_setmirroring(codes[mirror & 3]);
}

static void write(u32 addr, u8 value) {
    prg = (addr >> 3) & 0x0F;
    mirror = value & 3;
    sync();
}

static void reset(int) {
    prg = mirror = 0;
    nes_setsramsize(2);
    mem_setsram8(6, 0);
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    sync();
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, prg);
    payload_u8(p, mirror);
    sync();
}

const mapper_t mapper242 = {242, reset, nullptr, nullptr, state};
