// iNES 28, Action 53: a multicart of discrete-board games, with an outer bank, a game size and a PRG mode.
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

static u8 select, chr, inner, mode, outer;

// The 16 KB bank the board puts out for CPU A14 = h.
static int bank16(int h) {
    const int o = outer, i = inner & 0x0F, s = (mode >> 4) & 3, pp = (mode >> 2) & 3;
    if (pp < 2) {
        const int m = (1 << s) - 1;
        return 2 * ((o & ~m) | (i & m)) + h;
    }
    const int n = (1 << (s + 1)) - 1;
    const int fixedhalf = pp == 2 ? 0 : 1;
    if (h == fixedhalf) return 2 * o + h;
    return ((2 * o) & ~n) | (i & n);
}

static void sync() {
    static const int codes[4] = {MIRROR_SINGLE_LOWER, MIRROR_SINGLE_UPPER, MIRROR_VERTICAL, MIRROR_HORIZONTAL};
    mem_setprg16(8, bank16(0) & 0x1FF);
    mem_setprg16(12, bank16(1) & 0x1FF);
    mem_setvram8(0, chr & 3);
    ppu_setmirroring(codes[mode & 3]);
}

static void write5(u32 addr, u8 value) {
    if ((addr & 0xF000) == 0x5000) select = value & 0x81;
}

static void write(u32, u8 value) {
    switch (select) {
        case 0x00:
        case 0x01:
            if (select)
                inner = value;
            else
                chr = value;
            // One-screen games switch the screen with bit 4 of their own bank writes, as on AxROM.
            if (!(mode & 2)) mode = static_cast<u8>((mode & ~1) | ((value >> 4) & 1));
            break;
        case 0x80:
            mode = value;
            break;
        case 0x81:
            outer = value;
            break;
    }
    sync();
}

// The last 16 KB must be at $C000 at power-on; a soft reset leaves the registers as they are.
static void reset(int hard) {
    if (hard) {
        select = chr = inner = mode = 0;
        outer = 0xFF;
    }
    nes_setvramsize(4);
    extreg_install(write5, nullptr);
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    sync();
}

static void state(int m, u8 *data) {
    if (m != 0 && m != 1) return;
    payload_t p = payload_open(m, data);
    payload_u8(p, select);
    payload_u8(p, chr);
    payload_u8(p, inner);
    payload_u8(p, mode);
    payload_u8(p, outer);
    select &= 0x81;
    sync();
}

const mapper_t mapper28 = {28, reset, nullptr, nullptr, state};
