// iNES 170: NROM with a protection latch at $6000-$7FFF that reads back mixed with the address.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

static u16 reg;

static void write(u32, u8 value) { reg = static_cast<u16>((value << 1) & 0x180); }

static u8 read(u32 addr) {
    if ((addr & 0xF000) != 0x6000) return 0;
    return static_cast<u8>(((addr >> 8) & 0x7F) | reg);
}

static void reset(int) {
    reg = 0;
    mem_setprg16(8, 0);
    mem_setprg16(12, -1);
    if (nes->rom->chrsize)
        mem_setchr8(0, 0);
    else
        mem_setvram8(0, 0);
    for (int page = 6; page < 8; page++) {
        mem_unsetcpu4(page);
        mem_setwrite(page, write);
        mem_setread(page, read);
    }
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_le16(p, reg);
}

const mapper_t mapper170 = {170, reset, nullptr, nullptr, state};
