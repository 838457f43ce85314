#include "cart/chips/mmc3.hpp"

#include <cassert>

#include "cart/chips/payload.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "machine/scheduler.hpp"
#include "ppu/event.hpp"
#include "ppu/ppu.hpp"

constexpr int payload_bytes = 16;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 command, prg[2], chr[8], mirror, sramenabled;
static u8 irqlatch, irqcounter, irqenabled, irqreload;  // irqreload is not saved and survives resets
static void (*mmc3_boardsync)();
// The last rise counted and the frame it belongs to: 19 for the pre-render line's first background fetch,
// 20-260 for the lines' rises. Derived, not saved.
static int risenline;
static i32 risenframe;
static void clock_counter();

// The rise still to be counted: 19 in a new frame, 261 when none is left.
static int pendingline() { return risenframe == ppuframes ? risenline + 1 : 19; }

static i32 riseat(int line) { return line == 19 ? ppu_a12_firstrise() : ppu_a12_rise(); }

static void count(int line) {
    risenline = line;
    risenframe = ppuframes;
    if (riseat(line) >= 0) clock_counter();
}

// The IRQ comes at the fetch that raises A12, so the rise that will raise it is a due cycle of its own;
// other rises are counted by the line hook alone, which keeps the common line free of extra stops. The 16
// cycles put the rise in the time the CPU's instructions see: they read the PPU's state as at their start.
static u64 rise_due(int line, i32 at) { return (ppu_linestart(line < 20 ? 20 : line) + static_cast<u32>(at) + 16) / 3; }

static u64 a12_next() {
    if (!irqenabled) return SCHED_NEVER;
    const int after = (irqcounter == 0 || irqreload) ? irqlatch : irqcounter - 1;
    int line = pendingline();
    // Asked at every stop: while the counter is not about to reach 0 only the first-fetch rise can be due,
    // so most answers need none of the PPU's state.
    if (after != 0 && line != 19) return SCHED_NEVER;
    i32 at = riseat(line);
    // The first-fetch rise is counted at its time whatever it does, so that the rise after it can raise the
    // IRQ in time; when there is none, the line's own comes next.
    if (line == 19 && at >= 0) return rise_due(line, at);
    if (line == 19) at = riseat(++line);
    if (after != 0 || line > 260 || at < 0) return SCHED_NEVER;
    return rise_due(line, at);
}

static void a12_run(u64 cycle) {
    if (a12_next() > cycle) return;
    if (pendingline() == 19 && ppu_a12_firstrise() < 0) count(19);
    count(pendingline());
}

static const sched_source_t a12source = {a12_next, a12_run};

void mmc3_init(void (*sync)()) {
    nes_setsramsize(2);
    for (int page = 8; page < 16; page++) mem_setwrite(page, mmc3_write);
    command = 0;
    prg[0] = 60;
    prg[1] = 61;
    for (int i = 0; i < 8; i++) chr[i] = static_cast<u8>(i);
    mirror = 0;
    sramenabled = 1;
    irqlatch = irqcounter = irqenabled = 0;
    risenframe = -1;
    sched_add(&a12source);
    mmc3_boardsync = sync;
    mmc3_boardsync();
}

// The plain boards remap only the windows a write changes; games switch banks many times a frame for
// split screens, and mapping all fourteen windows again on each write was a large part of the frame.
static void mapchr(int slot) {
    if (nes->rom->chrsize)
        mem_setchr1(slot, mmc3_getchrbank(slot));
    else
        mem_setvram1(slot, 7 & mmc3_getchrbank(slot));
}

static void mapprg(int window) { mem_setprg8(8 + window * 2, mmc3_getprgbank(window)); }

// Sets a bank register; false when it already held the value, so nothing needs mapping.
static bool setreg(u8 &reg, u8 value) {
    if (reg == value) return false;
    reg = value;
    return true;
}

// The IRQ registers: none of them changes the map.
static void irqwrite(u32 addr, u8 value) {
    switch (addr & 0xE001) {
        case 0xC000:
            irqlatch = value;
            sched_changed();
            break;
        case 0xC001:
            irqreload = 1;
            irqcounter = 0;
            sched_changed();
            break;
        case 0xE000:
            // Disabling also takes back a request the counter made and the CPU has not taken yet.
            irqenabled = 0;
            dead6502_getdata()->pending &= static_cast<u8>(~2);
            break;
        case 0xE001:
            irqenabled = 1;
            sched_changed();
            break;
    }
}

// Boards built around the chip combine its registers with their own outer bits, and some of them act on a
// write whatever it changes, so they get every register write followed by their sync, without the shortcuts
// of the plain boards below.
static void derivedwrite(u32 addr, u8 value) {
    switch (addr & 0xE001) {
        case 0x8000:
            command = value;
            break;
        case 0x8001: {
            const int r = command & 7;
            if (r < 2) {
                chr[2 * r] = value & 0xFE;
                chr[2 * r + 1] = value | 1;
            } else if (r < 6) {
                chr[r + 2] = value;
            } else {
                prg[r - 6] = value & 0x3F;
            }
            break;
        }
        case 0xA000:
            mirror = value;
            break;
        case 0xA001:
            break;  // RAM protect bits are not modelled; the RAM stays enabled
        default:
            irqwrite(addr, value);
            return;
    }
    mmc3_boardsync();
}

void mmc3_write(u32 addr, u8 value) {
    if (mmc3_boardsync != mmc3_sync) {
        derivedwrite(addr, value);
        return;
    }
    switch (addr & 0xE001) {
        case 0x8000: {
            // Only the two swap bits change the map; the rest selects the register $8001 writes.
            const u8 changed = command ^ value;
            command = value;
            if (changed & 0x40) mmc3_syncprg(0xFF, 0);
            if (changed & 0x80)
                for (int slot = 0; slot < 8; slot++) mapchr(slot);
            return;
        }
        case 0x8001: {
            const int r = command & 7;
            const int swap = (command & 0x80) ? 4 : 0;
            switch (r) {
                case 0:
                case 1: {
                    const bool lo = setreg(chr[2 * r], value & 0xFE);
                    const bool hi = setreg(chr[2 * r + 1], value | 1);
                    if (!lo && !hi) return;
                    mapchr((2 * r) ^ swap);
                    mapchr((2 * r + 1) ^ swap);
                    return;
                }
                case 6:
                case 7:
                    if (!setreg(prg[r - 6], value & 0x3F)) return;
                    // R6 sits at $8000, or at $C000 with the swap bit; R7 is always at $A000.
                    mapprg(r == 7 ? 1 : ((command & 0x40) ? 2 : 0));
                    return;
                default:
                    if (!setreg(chr[r + 2], value)) return;
                    mapchr((r + 2) ^ swap);
                    return;
            }
        }
        case 0xA000:
            if (!setreg(mirror, value)) return;
            if (!(nes->rom->mirroring & 8)) mmc3_syncmirror();
            return;
        case 0xA001:
            return;  // RAM protect bits are not modelled; the RAM stays enabled
        default:
            irqwrite(addr, value);
            return;
    }
}

// One rising edge of PPU address line 12: the counter reloads when it is 0 or a reload was asked for,
// else counts down; the interrupt is asked for whenever a clock leaves it at 0 (the later chips' rule,
// which also fires on every clock with latch 0).
static void clock_counter() {
    if (irqcounter == 0 || irqreload) {
        irqcounter = irqlatch;
        irqreload = 0;
    } else {
        irqcounter--;
    }
    if (irqcounter == 0 && irqenabled) dead6502_irq();
}

bool mmc3_a12rise(int line) {
    // The data port moved the PPU address from below $1000 to above it: one edge, rendering or not.
    if (line == 1000) return true;
    // The pre-render line fetches as a visible one.
    if (line < 20 || line > 260) return false;
    return ppu_a12_rise() >= 0;
}

void mmc3_line(int line, int) {
    // The data port moved the PPU address from below $1000 to above it: one edge, rendering or not, after
    // any rendering rise the access has passed.
    if (line == 1000) {
        a12_run(sched_accesscycle());
        clock_counter();
        return;
    }
    // The pre-render line fetches as a visible one; its hook comes at the line's end, after every rise of the
    // line is due, and also counts the rise of its first background fetch (19). A rise the source counted is
    // not counted again.
    if (line < 20 || line > 260) return;
    if (pendingline() < line - 1) {
        risenline = line - 1;  // after a reset or a state load
        risenframe = ppuframes;
    }
    if (pendingline() == line - 1) count(line - 1);  // its IRQ was called off after the hook left it
    if (pendingline() == line) count(line);
}

void mmc3_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, prg[0]);
    payload_u8(p, prg[1]);
    for (u8 &c : chr) payload_u8(p, c);
    payload_u8(p, command);
    payload_u8(p, mirror);
    payload_u8(p, sramenabled);
    payload_u8(p, irqlatch);
    payload_u8(p, irqcounter);
    payload_u8(p, irqenabled);
    assert(p.pos == payload_bytes);
    if (mode == 0) {
        // The hooks up to this point of the frame have run: the scanline count tells which.
        risenframe = ppuframes;
        risenline = nes->scanline + 20;
        if (nes->scanline < 0 || (nes->scanline >= 240 && ppucycles < 20 * 341 + 328)) risenframe = -1;
    }
    mmc3_boardsync();
}

int mmc3_getprgbank(int i) {
    int s = (command & 0x40) ? 2 : 0;
    const int b[4] = {prg[0], prg[1], 62, 63};
    return (i & 1) ? b[i & 3] : b[(i & 3) ^ s];
}

int mmc3_getchrbank(int i) { return chr[(i & 7) ^ ((command & 0x80) ? 4 : 0)]; }

void mmc3_syncprg(int and_, int or_) {
    for (int i = 0; i < 4; i++) mem_setprg8(8 + i * 2, or_ | (and_ & mmc3_getprgbank(i)));
}

void mmc3_syncchr(int and_, int or_) {
    for (int i = 0; i < 8; i++) mem_setchr1(i, or_ | (and_ & mmc3_getchrbank(i)));
}

void mmc3_syncvram(int and_, int or_) {
    for (int i = 0; i < 8; i++) mem_setvram1(i, or_ | (and_ & mmc3_getchrbank(i)));
}

void mmc3_syncmirror() { ppu_setmirroring((mirror & 1) ? MIRROR_HORIZONTAL : MIRROR_VERTICAL); }

void mmc3_syncsram() {
    if (sramenabled)
        mem_setsram8(6, 0);
    else
        mem_unsetcpu8(6);
}

void mmc3_syncsram_handler(writefunc_t write) {
    mmc3_syncsram();
    for (int page = 6; page < 8; page++) {
        mem_setwriteptr(page, nullptr);
        mem_setwrite(page, write);
    }
}

void mmc3_sramwrite(u32 addr, u8 value) {
    const rom_t *r = nes->rom;
    u8 *page = mem_getreadptr((addr >> 12) & 15);
    if (page && r->sram && page >= r->sram && page < r->sram + r->sramsize) page[addr & 0xFFF] = value;
}

void mmc3_sync() {
    mmc3_syncprg(0xFF, 0);
    if (nes->rom->chrsize)
        mmc3_syncchr(0xFF, 0);
    else
        mmc3_syncvram(7, 0);
    // Four-screen boards carry their own nametable RAM and ignore the mirroring register.
    if (nes->rom->mirroring & 8)
        ppu_setmirroring(MIRROR_FOUR);
    else
        mmc3_syncmirror();
    mmc3_syncsram();
}

void mmc3_reset(int) { mmc3_init(mmc3_sync); }
