// "UNL-H2288": MMC3 with its command numbers scrambled and an outer PRG register at $5800-$5FFF.
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/mmc3.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"

static u8 reg[2];

static void sync() {
    if (reg[0] & 0x40) {
        const int e = ((reg[0] >> 2) & 0x0A) | (reg[0] & 5);
        if (reg[0] & 2) {
            mem_setprg32(8, e >> 1);
        } else {
            mem_setprg16(8, e);
            mem_setprg16(12, e);
        }
    } else {
        mmc3_syncprg(255, 0);
    }
    mmc3_syncchr(255, 0);
    mmc3_syncmirror();
    mmc3_syncsram();
}

static void write(u32 addr, u8 value) {
    const u32 a = addr & 0xFFFF;
    if ((a & 0xF001) == 0x8000) {
        static const u8 order[8] = {0, 3, 1, 5, 6, 7, 2, 4};
        value = static_cast<u8>((value & 0xC0) | order[value & 7]);
    }
    mmc3_write(addr, value);
}

static void write5(u32 addr, u8 value) {
    if ((addr & 0xFFFF) < 0x5800 || reg[addr & 1] == value) return;
    reg[addr & 1] = value;
    sync();
}

// Protection reads: the answer is built from the address alone.
static u8 read5(u32 addr) {
    if ((addr & 0xFFFF) < 0x5000) return 0;
    const int bit = ((addr >> 8) & 1) & (~addr & 1);
    return static_cast<u8>((((addr >> 9) << 1) & 0xFF) | (bit ^ 1));
}

static void reset(int) {
    reg[0] = reg[1] = 0;
    extreg_install(write5, read5);
    mmc3_init(sync);
    for (int page = 8; page < 9; page++) mem_setwrite(page, write);
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg[0]);
    payload_u8(p, reg[1]);
    mmc3_state(mode, data + p.pos);
}

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_unl_h2288 = {{-1, reset, nullptr, nullptr, state}, "UNL-H2288", 256, 256, 0, 0, 0, 0};
