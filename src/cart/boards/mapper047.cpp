// iNES 47: two MMC3 games of 128 KB, chosen by a register at $6000-$7FFF.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc3.hpp"
#include "cart/chips/payload.hpp"

static u8 reg;
static void write(u32, u8 value);

static void sync() {
    mmc3_syncprg(15, reg << 4);
    mmc3_syncchr(127, reg << 7);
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

// The outer register is saved too, or a loaded state would show the other game's banks.
static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg);
    mmc3_state(mode, data + p.pos);
}

const mapper_t mapper47 = {47, reset, nullptr, mmc3_line, state};
