// iNES 212 and 214: multicarts decoding the PRG bank, CHR bank and mirroring from the address.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

static u8 prg[2], chr, mirror;
static bool with_mirror;  // iNES 212; 214 leaves the image's mirroring alone

static void sync() {
    mem_setprg16(8, prg[0]);
    mem_setprg16(12, prg[1]);
    mem_setchr8(0, chr);
    if (with_mirror) ppu_setmirroring(mirror ? MIRROR_HORIZONTAL : MIRROR_VERTICAL);
}

static void write212(u32 addr, u8) {
    if (addr & 0x4000) {
        prg[0] = static_cast<u8>(((addr >> 1) & 3) * 2);
        prg[1] = prg[0] + 1;
    } else {
        prg[0] = prg[1] = addr & 7;
    }
    chr = addr & 7;
    mirror = (addr >> 3) & 1;
    sync();
}

static void write214(u32 addr, u8) {
    prg[0] = prg[1] = (addr >> 2) & 3;
    chr = addr & 3;
    sync();
}

static void start(writefunc_t write, bool mirroring) {
    prg[0] = chr = mirror = 0;
    prg[1] = 1;
    with_mirror = mirroring;
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    sync();
}

static void reset212(int) { start(write212, true); }
static void reset214(int) { start(write214, false); }

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, prg[0]);
    payload_u8(p, prg[1]);
    payload_u8(p, chr);
    if (with_mirror) payload_u8(p, mirror);
    sync();
}

const mapper_t mapper212 = {212, reset212, nullptr, nullptr, state};
const mapper_t mapper214 = {214, reset214, nullptr, nullptr, state};
