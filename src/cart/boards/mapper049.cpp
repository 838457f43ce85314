// iNES 49: MMC3 multicart whose register at $6000-$7FFF picks a 128 KB game or a fixed 32 KB bank.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc3.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"

static u8 reg;
static void write(u32, u8 value);

static void sync() {
    if (reg & 1)
        mmc3_syncprg(15, (reg >> 6) * 16);
    else
        mem_setprg32(8, (reg >> 4) & 3);
    mmc3_syncchr(127, (reg >> 6) * 128);
    mmc3_syncmirror();
    mmc3_syncsram_handler(write);
}

static void write(u32, u8 value) {
    reg = value;
    sync();
}

static void reset(int) {
    reg = 0;
    mmc3_init(sync);
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg);
    mmc3_state(mode, data + p.pos);
}

const mapper_t mapper49 = {49, reset, nullptr, mmc3_line, state};
