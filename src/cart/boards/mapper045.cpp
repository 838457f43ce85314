// iNES 45: MMC3 multicart; four outer registers loaded in turn through $6000-$7FFF until the last one locks them.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc3.hpp"
#include "cart/chips/payload.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static u8 reg[4], index;

static void write(u32 addr, u8 value);

static void sync() {
    mmc3_syncprg(~reg[3] & 0x3F, reg[1]);
    const int chrand = 255 >> (~reg[2] & 0x0F), chror = ((reg[2] >> 4) << 8) | reg[0];
    if (nes->rom->chrsize)
        mmc3_syncchr(chrand, chror);
    else
        mmc3_syncvram(7, 0);
    mmc3_syncmirror();
    mmc3_syncsram_handler(write);
}

// The RAM behind the registers still takes the byte.
static void write(u32 addr, u8 value) {
    mmc3_sramwrite(addr, value);
    if (reg[3] & 0x40) return;
    reg[index] = value;
    index = (index + 1) & 3;
    sync();
}

static void reset(int) {
    reg[0] = reg[1] = reg[2] = reg[3] = 0;
    index = 0;
    mmc3_init(sync);
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, index);
    for (u8 &r : reg) payload_u8(p, r);
    index &= 3;
    mmc3_state(mode, data + p.pos);
}

const mapper_t mapper45 = {45, reset, nullptr, mmc3_line, state};
