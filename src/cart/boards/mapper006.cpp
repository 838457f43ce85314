// iNES 6 (Front Fareast copier layout): one bank register at $8000 up and a mode bit at $42FE.
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

// Register writes store their byte and call sync, which rebuilds the mapping from reg and mode, so
// reset and a loaded state use the same path.
static u8 reg, mode;

static void sync() {
    // With mode set, only CHR ROM is switched and the PRG banks stay as last mapped. Otherwise
    // 0x16 gives PRG bank 5 and CHR RAM bank 2.
    if (mode) {
        mem_setchr8(0, reg & 3);
        return;
    }
    mem_setprg16(8, (reg >> 2) & 0x0F);
    mem_setprg16(12, 255);
    mem_setvram8(0, reg & 3);
}

static void write(u32, u8 value) {
    reg = value;
    sync();
}

static void write4(u32 addr, u8 value) {
    if ((addr & 0xFFFF) == 0x42FE) mode = value & 0x80;
    sync();
}

static void reset(int) {
    reg = mode = 0;
    nes_setsramsize(2);
    mem_setsram8(6, 0);
    extreg_install(write4, nullptr);
    mem_setwrite(5, nullptr);
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    sync();
}

static void state(int m, u8 *data) {
    if (m != 0 && m != 1) return;
    payload_t p = payload_open(m, data);
    payload_u8(p, reg);
    payload_u8(p, mode);
    sync();
}

const mapper_t mapper6 = {6, reset, nullptr, nullptr, state};
