/*
 * Holds one register file for two chips whose CHR banks depend on the tiles being drawn. Each
 * pattern table has two bank registers and a state bit saying which is in use; drawing tile $FD or
 * $FE flips that bit and maps the bank at once. Register writes and state loads go through the
 * chip's own sync callback, which supplies its PRG layout and then shares the CHR and mirroring
 * step.
 */
#include "cart/chips/mmc2.hpp"

#include <cassert>
#include <initializer_list>

#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

constexpr int payload_bytes = 8;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 PRGBank, Mirroring, LatchA[2], LatchB[2], LatchAState, LatchBState;
static void (*latchsync)();

// The write parameter hides the static function of the same name, so the pages get the chip's
// public handler.
static void init(void (*sync)(), writefunc_t write) {
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    PRGBank = Mirroring = LatchAState = LatchBState = 0;
    LatchA[0] = LatchA[1] = LatchB[0] = LatchB[1] = 0;
    latchsync = sync;
    latchsync();
}

static void write(u32 addr, u8 value) {
    switch (addr & 0xF000) {
        case 0xA000:
            PRGBank = value & 0x0F;
            break;
        case 0xB000:
            LatchA[0] = value & 0x1F;
            break;
        case 0xC000:
            LatchA[1] = value & 0x1F;
            break;
        case 0xD000:
            LatchB[0] = value & 0x1F;
            break;
        case 0xE000:
            LatchB[1] = value & 0x1F;
            break;
        case 0xF000:
            // Stored already inverted, and both ppu_setmirroring and the payload take it in that
            // form.
            Mirroring = (~value) & 1;
            break;
    }
    latchsync();
}

// The renderer calls this before it draws the tile, so $FD/$FE already show the new bank.
static void tile(u8 t, int table) {
    if (t != 0xFD && t != 0xFE) return;
    // 0 for $FD and 1 for $FE, which is also the index into the pair of bank registers.
    u8 state = t == 0xFE;
    if (table) {
        LatchBState = state;
        mem_setchr4(4, LatchB[state]);
    } else {
        LatchAState = state;
        mem_setchr4(0, LatchA[state]);
    }
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    for (u8 *r : {&PRGBank, &Mirroring, &LatchA[0], &LatchA[1], &LatchB[0], &LatchB[1], &LatchAState, &LatchBState})
        payload_u8(p, *r);
    assert(p.pos == payload_bytes);
    // The state bits index two-entry arrays, so a loaded byte is cut to 0 or 1 before the callback
    // uses it.
    LatchAState &= 1;
    LatchBState &= 1;
    latchsync();
}

static void syncchr() {
    // Maps the bank the last special tile selected. A write to the other register of the pair is
    // stored but not seen until its tile is drawn.
    mem_setchr4(0, LatchA[LatchAState]);
    mem_setchr4(4, LatchB[LatchBState]);
    ppu_setmirroring(Mirroring);
}

void mmc2_sync() {
    // PRGBank counts 8 KB banks here; in mmc4_sync the same register counts 16 KB banks.
    mem_setprg8(8, PRGBank);
    mem_setprg8(10, 13);
    mem_setprg8(12, 14);
    mem_setprg8(14, 15);
    syncchr();
}

void mmc2_init() { init(mmc2_sync, mmc2_write); }
void mmc2_write(u32 addr, u8 value) { write(addr, value); }
void mmc2_tile(u8 t, int table) { tile(t, table); }
void mmc2_state(int mode, u8 *data) { state(mode, data); }
void mmc2_reset(int) { mmc2_init(); }

void mmc4_sync() {
    mem_setsram8(6, 0);
    mem_setprg16(8, PRGBank);
    mem_setprg16(12, 15);
    syncchr();
}

void mmc4_init() {
    // The RAM size is set first because init ends by calling mmc4_sync, which maps RAM bank 0.
    nes_setsramsize(2);
    init(mmc4_sync, mmc4_write);
}
void mmc4_write(u32 addr, u8 value) { write(addr, value); }
void mmc4_tile(u8 t, int table) {
    tile(t, table);
    mmc4_sync();
}
void mmc4_state(int mode, u8 *data) { state(mode, data); }
void mmc4_reset(int) { mmc4_init(); }
