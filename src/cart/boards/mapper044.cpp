// iNES 44: MMC3 multicart, the game chosen by a register at the odd addresses of $A000-$BFFF.
#include "cart/boards/boards.hpp"
#include "cart/chips/mmc3.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"

// Splits writes to $A000-$BFFF by address parity: even ones pass to the MMC3 code, odd ones choose
// the block of PRG and CHR that sync confines the MMC3's own bank numbers to.
static u8 reg;

static void sync() {
    if (reg == 6) {
        // Block 6 is double-sized: PRG banks 96-127 and CHR banks 768-1023, against 16 and 128
        // banks for blocks 0-5.
        mmc3_syncprg(31, 96);
        mmc3_syncchr(255, reg << 7);
    } else {
        mmc3_syncprg(15, reg << 4);
        mmc3_syncchr(127, reg << 7);
    }
    mmc3_syncmirror();
    mmc3_syncsram();
}

static void write(u32 addr, u8 value) {
    if (!(addr & 1)) {
        mmc3_write(addr, value);
        return;
    }
    // 7 folds into 6, as the larger block already covers its banks.
    reg = (value & 7) == 7 ? 6 : value & 7;
    sync();
}

static void reset(int) {
    reg = 0;
    mmc3_init(sync);
    mem_setwrite(10, write);
    mem_setwrite(11, write);
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, reg);
    mmc3_state(mode, data + p.pos);
}

const mapper_t mapper44 = {44, reset, nullptr, mmc3_line, state};
