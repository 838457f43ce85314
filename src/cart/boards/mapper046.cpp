// iNES 46: multicart with the outer banks at $6000-$7FFF and the inner ones at $8000 up.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"

// Two registers combine into one 32 KB PRG bank and one 8 KB CHR bank; a write to either remaps at
// once from both.
static u8 reglo, reghi;

static void sync() {
    // With reghi 0x23 and reglo 0x51, PRG is (0x46 & 0x1F) | 1 = 7 and CHR is 5 | 2 * 8 = 21.
    mem_setprg32(8, ((reghi << 1) & 0x1F) | (reglo & 1));
    mem_setchr8(0, ((reglo >> 4) & 7) | ((reghi >> 4) * 8));
}

static void writehi(u32, u8 value) {
    reghi = value;
    sync();
}

static void writelo(u32, u8 value) {
    reglo = value;
    sync();
}

static void reset(int) {
    reglo = reghi = 0;
    mem_setwrite(6, writehi);
    mem_setwrite(7, writehi);
    for (int page = 8; page < 16; page++) mem_setwrite(page, writelo);
    sync();
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reglo);
    payload_u8(p, reghi);
    sync();
}

const mapper_t mapper46 = {46, reset, nullptr, nullptr, state};
