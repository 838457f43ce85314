/*
 * Collects register values one bit per write and, once five have arrived, stores them and calls
 * the board's callback to remap. The getters turn the raw registers into bank numbers, and the
 * sync helpers combine those with a board's own mask and outer bits. mmc1_sync is the callback for
 * plain boards; others can build theirs from the same helpers. An init must come first, since it
 * supplies the callback.
 */
#include "cart/chips/mmc1.hpp"

#include <cassert>

#include "cart/chips/payload.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

constexpr int payload_bytes = 7;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 regs[4], latch, latchpos, lastreg;
static void (*mmc1_boardsync)();

void mmc1_init(void (*sync)()) {
    for (int page = 8; page < 16; page++) mem_setwrite(page, mmc1_write);
    regs[0] = 0x0C;
    regs[1] = regs[2] = regs[3] = 0;
    latch = latchpos = lastreg = 0;
    mmc1_boardsync = sync;
    mmc1_boardsync();
}

void mmc1_write(u32 addr, u8 value) {
    if (value & 0x80) {
        // Reset write: fixes $C000 to the last bank and restarts the shift register.
        regs[0] |= 0x0C;
        latch = latchpos = 0;
        return;
    }
    // Address bits 13 and 14 pick the register: $8000 gives 0, $A000 1, $C000 2 and $E000 3.
    u8 r = (addr >> 13) & 3;
    if (r != lastreg) {
        // A write to another register's range restarts the serial load with this bit.
        lastreg = r;
        latch = value & 1;
        latchpos = 1;
        return;
    }
    // The lowest bit arrives first: writes of 0, 1, 1, 0, 0 build 6. The fifth write brings
    // latchpos to 5 and completes the load.
    latch |= (value & 1) << latchpos;
    if (++latchpos < 5) return;
    regs[lastreg] = latch & 0x1F;
    latch = latchpos = 0;
    mmc1_boardsync();
}

void mmc1_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    for (u8 &r : regs) payload_u8(p, r);
    payload_u8(p, latch);
    payload_u8(p, latchpos);
    payload_u8(p, lastreg);
    assert(p.pos == payload_bytes);
    // Out-of-range values from a damaged file must not push the shift position or register index astray.
    latchpos %= 5;
    lastreg &= 3;
    mmc1_boardsync();
}

// With control bit 3 clear the two windows form a 32 KB pair, so a PRG value of 5 gives banks 4
// and 5. Otherwise bit 2 chooses which window switches: set, $C000 stays at 15; clear, $8000 stays
// at 0.
int mmc1_getlowprg() {
    u8 ctrl = regs[0], p = regs[3];
    if (!(ctrl & 8)) return p & 0x0E;
    return (ctrl & 4) ? p & 0x0F : 0;
}

int mmc1_gethighprg() {
    u8 ctrl = regs[0], p = regs[3];
    if (!(ctrl & 8)) return (p & 0x0E) | 1;
    return (ctrl & 4) ? 15 : p & 0x0F;
}

// Control bit 4 clear means one 8 KB bank: CHR register 1 alone decides, and 0x13 gives 0x12 and
// 0x13.
int mmc1_getlowchr() { return regs[1] & ((regs[0] & 0x10) ? 0x1F : 0x1E); }

int mmc1_gethighchr() { return (regs[0] & 0x10) ? regs[2] & 0x1F : (regs[1] & 0x1E) | 1; }

void mmc1_syncprg(int and_, int or_) {
    // The mask also applies to fixed banks: with and_ 7 and or_ 8, bank 15 stays 15 and bank 0
    // becomes 8.
    mem_setprg16(8, or_ | (and_ & mmc1_getlowprg()));
    mem_setprg16(12, or_ | (and_ & mmc1_gethighprg()));
}

void mmc1_syncchr(int and_, int or_) {
    mem_setchr4(0, or_ | (and_ & mmc1_getlowchr()));
    mem_setchr4(4, or_ | (and_ & mmc1_gethighchr()));
}

void mmc1_syncvram(int and_, int or_) {
    mem_setvram4(0, or_ | (and_ & mmc1_getlowchr()));
    mem_setvram4(4, or_ | (and_ & mmc1_gethighchr()));
}

void mmc1_syncmirror() {
    static const int codes[4] = {MIRROR_SINGLE_LOWER, MIRROR_SINGLE_UPPER, MIRROR_VERTICAL, MIRROR_HORIZONTAL};
    ppu_setmirroring(codes[regs[0] & 3]);
}

void mmc1_syncsram() {
    if (regs[3] & 0x10)
        mem_unsetcpu8(6);
    else
        mem_setsram8(6, 0);
}

void mmc1_sync() {
    mmc1_syncmirror();
    if (nes->rom->prgsize <= 256 * 1024) {
        mmc1_syncprg(0x0F, 0);
    } else {
        // 512 KB boards take the 256 KB half from CHR register 0 bit 4.
        int half = mmc1_getlowchr() & 0x10;
        // The half is added to fixed banks too, so with it set $C000 is fixed to 31 rather than
        // 15.
        mem_setprg16(8, half | mmc1_getlowprg());
        mem_setprg16(12, half | mmc1_gethighprg());
    }
    if (nes->rom->chrsize)
        mmc1_syncchr(0x1F, 0);
    else
        mmc1_syncvram(1, 0);
    mmc1_syncsram();
}

void mmc1_reset(int) { mmc1_init(mmc1_sync); }
