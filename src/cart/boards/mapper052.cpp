// iNES 52: MMC3 multicart; the first write to $6000-$7FFF sets the outer banks and the area becomes battery RAM.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc3.hpp"
#include "cart/chips/payload.hpp"

static u8 reg, locked;
static void write(u32, u8 value);

static void sync() {
    const bool small = reg & 8;
    mmc3_syncprg(small ? 15 : 31, (small ? reg & 7 : reg & 6) << 4);
    int b = ((reg >> 4) & 1) | ((reg & 0x20) >> 3);
    if (reg & 0x40) b |= (reg & 4) >> 1;
    mmc3_syncchr((reg & 0x40) ? 127 : 255, b << 7);
    mmc3_syncmirror();
    if (locked)
        mmc3_syncsram();
    else
        mmc3_syncsram_handler(write);
}

static void write(u32, u8 value) {
    reg = value;
    locked = 1;
    sync();
}

static void reset(int) {
    reg = locked = 0;
    mmc3_init(sync);
}

// The outer register and its lock are saved too, or a loaded state would show the menu's banks.
static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg);
    payload_u8(p, locked);
    mmc3_state(mode, data + p.pos);
}

const mapper_t mapper52 = {52, reset, nullptr, mmc3_line, state};
