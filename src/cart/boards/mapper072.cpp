// iNES 72 and 92 (Jaleco): a bank is committed when a write with bits 6-7 clear follows one that selected it.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"

static u8 previous, prg, chr;
static bool fixed_low;  // iNES 92: bank 0 at $8000 and the committed bank at $C000

static void sync() {
    if (!(latch_reg & 0xC0)) {
        if ((previous & 0xC0) == 0x40) chr = previous & 0x0F;
        if ((previous & 0xC0) == 0x80) prg = previous & 0x0F;
    }
    previous = latch_reg;
    if (fixed_low) {
        mem_setprg16(8, 0);
        mem_setprg16(12, prg);
    } else {
        mem_setprg16(8, prg);
        mem_setprg16(12, 255);
    }
    mem_setchr8(0, chr);
}

static void start(bool low) {
    previous = prg = chr = 0;
    fixed_low = low;
    latch_init(sync);
}

static void reset72(int) { start(false); }
static void reset92(int) { start(true); }

// The committed banks are saved as well: the latch alone cannot rebuild them.
static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    latch_payload(p);
    payload_u8(p, previous);
    payload_u8(p, prg);
    payload_u8(p, chr);
    sync();
}

const mapper_t mapper72 = {72, reset72, nullptr, nullptr, state};
const mapper_t mapper92 = {92, reset92, nullptr, nullptr, state};
