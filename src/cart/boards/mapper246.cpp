// iNES 246: four 8 KB PRG and four 2 KB CHR registers at $6000-$6007, battery RAM from $6800.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static u8 prg[4], chr[4];

static void sync() {
    for (int i = 0; i < 4; i++) {
        mem_setprg8(8 + 2 * i, prg[i]);
        mem_setchr2(2 * i, chr[i]);
    }
}

// $6000-$67FF holds the registers, the rest of the page is battery RAM.
static u8 *ram6() {
    const rom_t *r = nes->rom;
    return r->sram && r->sramsize >= 8192 ? r->sram : nullptr;
}

static void write6(u32 addr, u8 value) {
    const u32 a = addr & 0xFFFF;
    if (a >= 0x6800) {
        if (u8 *ram = ram6()) ram[a & 0xFFF] = value;
        return;
    }
    const int r = addr & 7;
    if (r < 4)
        prg[r] = value;
    else
        chr[r - 4] = value;
    sync();
}

static u8 read6(u32 addr) {
    const u32 a = addr & 0xFFFF;
    if (a < 0x6800) return 0;
    const u8 *ram = ram6();
    return ram ? ram[a & 0xFFF] : 0;
}

static void reset(int) {
    for (int i = 0; i < 4; i++) prg[i] = chr[i] = 0;
    prg[3] = 255;
    nes_setsramsize(2);
    mem_setsram8(6, 0);
    mem_unsetcpu4(6);
    mem_setwrite(6, write6);
    mem_setread(6, read6);
    sync();
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    for (u8 &b : prg) payload_u8(p, b);
    for (u8 &c : chr) payload_u8(p, c);
    sync();
}

const mapper_t mapper246 = {246, reset, nullptr, nullptr, state};
