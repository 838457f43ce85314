// iNES 61: multicart with 16 or 32 KB PRG banks chosen by the address, CHR RAM.
#include "cart/boards/boards.hpp"
#include "cart/chips/latch.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

static void sync() {
    const int a = latch_addr;
    if (a & 0x10) {
        const int bank = ((a << 1) & 0x1F) | ((a >> 5) & 1);
        mem_setprg16(8, bank);
        mem_setprg16(12, bank);
    } else {
        mem_setprg32(8, a & 0x0F);
    }
    mem_setvram8(0, 0);
    ppu_setmirroring((a & 0x80) ? MIRROR_HORIZONTAL : MIRROR_VERTICAL);
}

static void reset(int) { latch_init(sync); }

const mapper_t mapper61 = {61, reset, nullptr, nullptr, latch_state};
