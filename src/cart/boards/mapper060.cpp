// iNES 60: a 4-in-1 cartridge whose reset button steps to the next game.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"

static u8 reg;

static void sync() {
    mem_setprg16(8, reg);
    mem_setprg16(12, reg);
    mem_setchr8(0, reg);
}

static void reset(int hard) {
    if (!hard) reg = (reg + 1) & 3;
    sync();
}

// The game the resets have reached is saved, or a loaded state would show another game's banks.
static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg);
    reg &= 3;
    sync();
}

const mapper_t mapper60 = {60, reset, nullptr, nullptr, state};
