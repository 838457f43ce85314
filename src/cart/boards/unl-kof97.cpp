// "UNL-KOF97": an MMC3 whose data lines are wired in another order and whose registers sit at other addresses.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc3.hpp"
#include "machine/memory.hpp"

static u8 unscramble(u8 v) {
    return static_cast<u8>((v & 0xD8) | ((v >> 5) & 1) << 1 | ((v >> 2) & 1) << 5 | ((v >> 1) & 1) | (v & 1) << 2);
}

static void write(u32 addr, u8 value) {
    const u32 a = addr & 0xFFFF;
    if ((a >= 0x8000 && a < 0xA000) || (a >= 0xC000 && a < 0xF000)) {
        value = unscramble(value);
        if ((a & 0xF000) == 0x9000) addr = 0x8001;
        if ((a & 0xF000) == 0xD000) addr = 0xC001;
    }
    mmc3_write(addr, value);
}

static void reset(int) {
    mmc3_init(mmc3_sync);
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
}

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_unl_kof97 = {{-1, reset, nullptr, nullptr, mmc3_state}, "UNL-KOF97", 256, 256, 0, 0, 0, 0};
