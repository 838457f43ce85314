// Sachen's simplest CHR boards: one register picks the 8 KB CHR bank, PRG stays fixed. "UNL-SA-0036" decodes it
// at $8000 up, "UNL-SA-72007" and "UNL-SA-72008" in $4100-$5FFF; all three on address bit 8.
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"

static u8 reg;
static int (*chrbank)(u8 reg);

static void sync() {
    mem_setprg32(8, 0);
    mem_setchr8(0, chrbank(reg));
}

static void write(u32 addr, u8 value) {
    if ((addr & 0xFFFF) < 0x4100 || !(addr & 0x100)) return;
    reg = value;
    sync();
}

static void start(int (*bank)(u8), bool high) {
    reg = 0;
    chrbank = bank;
    if (high)
        for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    else
        extreg_install(write, nullptr);
    sync();
}

static int upper(u8 r) { return r >> 7; }
static int lower(u8 r) { return r & 3; }
static void reset0036(int) { start(upper, true); }
static void reset72007(int) { start(upper, false); }
static void reset72008(int) { start(lower, false); }

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg);
    sync();
}

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_unl_sa_0036 = {{-1, reset0036, nullptr, nullptr, state}, "UNL-SA-0036", 36, 8, 0, 2, 0, 0};
const unif_board_t mapper_unl_sa_72007 = {{-1, reset72007, nullptr, nullptr, state}, "UNL-SA-72007", 36, 8, 0, 2, 0, 0};
const unif_board_t mapper_unl_sa_72008 = {{-1, reset72008, nullptr, nullptr, state}, "UNL-SA-72008", 36, 8, 0, 2, 0, 0};
