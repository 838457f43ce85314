// "UNL-603-5052": a plain MMC3 with a protection register at $4020-$7FFF that reads back a scrambled value.
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/mmc3.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"

static u8 reg;

static void write(u32, u8 value) {
    static const u8 answer[4] = {0, 2, 2, 3};
    reg = answer[value & 3];
}

static u8 read(u32) { return reg; }

// The register covers $6000-$7FFF as well, so the battery RAM the chip maps there is taken off again.
static void sync() {
    mmc3_sync();
    for (int page = 6; page < 8; page++) {
        mem_unsetcpu4(page);
        mem_setread(page, read);
        mem_setwrite(page, write);
    }
}

static void reset(int) {
    reg = 0;
    extreg_install(write, read);
    mmc3_init(sync);
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg);
    mmc3_state(mode, data + p.pos);
}

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_unl_603_5052 = {{-1, reset, nullptr, mmc3_line, state}, "UNL-603-5052", 256, 256, 0, 0, 0, 0};
