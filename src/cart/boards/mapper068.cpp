// iNES 68 (Sunsoft-4): 16 KB PRG, four 2 KB CHR banks, and nametables that can come from CHR ROM.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

static u8 chr[4], nt[2], mirror, prg;

static void sync() {
    static const int codes[4] = {MIRROR_VERTICAL, MIRROR_HORIZONTAL, MIRROR_SINGLE_LOWER, MIRROR_SINGLE_UPPER};
    mem_setsram8(6, 0);
    mem_setprg16(8, prg);
    mem_setprg16(12, 255);
    for (int i = 0; i < 4; i++) mem_setchr2(2 * i, chr[i]);
    const int m = mirror & 0x13;
    if (!(m & 0x10)) {
        ppu_setmirroring(codes[m & 3]);
        return;
    }
    const bool horizontal = m & 1;
    for (int i = 0; i < 4; i++) ppu_setnt_chr(i, nt[horizontal ? i >> 1 : i & 1] | 0x80);
}

static void write(u32 addr, u8 value) {
    const int page = (addr >> 12) & 15;
    if (page < 12)
        chr[page - 8] = value;
    else if (page < 14)
        nt[page - 12] = value & 0x7F;
    else if (page == 14)
        mirror = value;
    else
        prg = value;
    sync();
}

static void reset(int) {
    for (u8 &c : chr) c = 0;
    nt[0] = nt[1] = mirror = prg = 0;
    nes_setsramsize(2);
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    sync();
}

// Saved although the board once kept nothing: a loaded state must show the banks it was taken with.
static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    for (u8 &c : chr) payload_u8(p, c);
    payload_u8(p, nt[0]);
    payload_u8(p, nt[1]);
    payload_u8(p, mirror);
    payload_u8(p, prg);
    sync();
}

const mapper_t mapper68 = {68, reset, nullptr, nullptr, state};
