#include "cart/chips/rambo1.hpp"

#include <cassert>

#include "cart/chips/mmc3.hpp"
#include "cart/chips/payload.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "machine/scheduler.hpp"
#include "ppu/ppu.hpp"

constexpr int payload_bytes = 19;
static_assert(payload_bytes <= PAYLOAD_SIZE);

// chr[] in the order $8001 fills it: R0, R8, R1, R9 for the first table, R2-R5 for the second.
static u8 control, prg[3], chr[8], mirror;
static u8 reload, latch, source, enabled, counter;
static u8 prescaler;  // CPU cycles since the last clock of the cycle mode, 0-3
static u64 counted;   // the machine cycle the cycle mode has been counted up to

static bool cyclemode() { return source & 1; }

static void sync() {
    // Bit 6 moves R15 to $8000 and R6, R7 up one window each.
    const bool swap = control & 0x40;
    mem_setprg8(8, swap ? prg[2] : prg[0]);
    mem_setprg8(10, swap ? prg[0] : prg[1]);
    mem_setprg8(12, swap ? prg[1] : prg[2]);
    mem_setprg8(14, 255);
    // Bit 5 gives the first table four 1 KB banks (R0, R8, R1, R9); without it R0 and R1 are 2 KB banks as
    // on the MMC3. Bit 7 trades the two tables.
    u8 bank[8];
    if (control & 0x20) {
        for (int i = 0; i < 4; i++) bank[i] = chr[i];
    } else {
        bank[0] = chr[0] & 0xFE;
        bank[1] = chr[0] | 1;
        bank[2] = chr[2] & 0xFE;
        bank[3] = chr[2] | 1;
    }
    for (int i = 4; i < 8; i++) bank[i] = chr[i];
    const int invert = (control & 0x80) ? 4 : 0;
    for (int i = 0; i < 8; i++) {
        if (nes->rom->chrsize)
            mem_setchr1(i ^ invert, bank[i]);
        else
            mem_setvram1(i ^ invert, bank[i] & 7);
    }
    // As on the MMC3: bit 0 set is horizontal mirroring.
    ppu_setmirroring((mirror & 1) ? MIRROR_HORIZONTAL : MIRROR_VERTICAL);
}

// One clock of either mode: a pending reload or an empty counter loads latch + 1, and the clock that finds
// the counter at 1 asks for the interrupt as it takes it to 0.
static void clock_counter() {
    if (reload || counter == 0) {
        counter = static_cast<u8>(latch + 1);
        reload = 0;
        return;
    }
    if (counter == 1 && enabled) dead6502_irq();
    counter--;
}

// The cycle mode on machine time. Clocks from now to the one that raises; 0 when none ever does (a latch
// of 255 reloads 0, and an empty counter only reloads).
static u32 clocks_to_irq() {
    if (reload || counter == 0) {
        const u8 full = static_cast<u8>(latch + 1);
        return full ? 1u + full : 0u;
    }
    return counter;
}

static void advance(u64 cycle) {
    if (cycle <= counted) return;
    if (cyclemode()) {
        u64 clocks = (prescaler + (cycle - counted)) / 4;
        prescaler = static_cast<u8>((prescaler + (cycle - counted)) % 4);
        // The first clocks settle a pending reload and a counter above the latch; from then on the counter
        // goes round in latch + 2 clocks, so of a long quiet span only whole rounds are skipped, keeping one
        // so that an interrupt inside it is still asked for.
        u64 lead = clocks < 257 ? clocks : 257;
        clocks -= lead;
        for (; lead; lead--) clock_counter();
        const u64 round = static_cast<u64>(static_cast<u8>(latch + 1)) + 1;
        if (clocks > round) clocks = round + clocks % round;
        for (; clocks; clocks--) clock_counter();
    }
    counted = cycle;
}

static u64 next() {
    if (!cyclemode() || !enabled) return SCHED_NEVER;
    const u32 k = clocks_to_irq();
    if (k == 0) return SCHED_NEVER;
    return counted + 4u * k - prescaler;
}

static void run(u64 cycle) { advance(cycle); }

static const sched_source_t timer = {next, run};

void rambo1_write(u32 addr, u8 value) {
    switch (addr & 0xFFFF) {
        case 0x8000:
            control = value;
            break;
        case 0x8001: {
            // R6, R7, R15 are PRG; R0-R5 and R8, R9 CHR.
            static const i8 slot[16] = {0, 2, 4, 5, 6, 7, -1, -2, 1, 3, -9, -9, -9, -9, -9, -3};
            const int s = slot[control & 0x0F];
            if (s >= 0)
                chr[s] = value;
            else if (s > -9)
                prg[-1 - s] = value;
            else
                return;
            break;
        }
        case 0xA000:
            mirror = value & 1;
            break;
        case 0xC000:
            advance(sched_accesscycle());
            latch = value;
            sched_changed();
            return;
        case 0xC001:
            advance(sched_accesscycle());
            source = value & 1;
            reload = 1;
            prescaler = 0;
            sched_changed();
            return;
        case 0xE000:
            advance(sched_accesscycle());
            // Disabling also takes back a request the CPU has not taken yet.
            enabled = 0;
            dead6502_getdata()->pending &= static_cast<u8>(~2);
            return;
        case 0xE001:
            advance(sched_accesscycle());
            enabled = 1;
            sched_changed();
            return;
        default:
            return;
    }
    sync();
}

void rambo1_line(int line, int) {
    if (!cyclemode() && mmc3_a12rise(line)) clock_counter();
}

void rambo1_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    // States are taken between instructions: the count is brought to now, or restarts from now.
    if (mode == 1)
        advance(sched_cycle());
    else
        counted = sched_cycle();
    payload_t p = payload_open(mode, data);
    payload_u8(p, control);
    for (u8 &b : prg) payload_u8(p, b);
    for (u8 &c : chr) payload_u8(p, c);
    payload_u8(p, mirror);
    payload_u8(p, reload);
    payload_u8(p, latch);
    payload_u8(p, source);
    payload_u8(p, enabled);
    payload_u8(p, counter);
    payload_u8(p, prescaler);
    assert(p.pos == payload_bytes);
    if (mode == 0) {
        prescaler &= 3;
        mirror &= 1;
        source &= 1;
    }
    sync();
}

void rambo1_init() {
    for (int page = 8; page < 16; page++) mem_setwrite(page, rambo1_write);
    control = mirror = 0;
    for (u8 &b : prg) b = 0;
    for (u8 &c : chr) c = 0;
    reload = latch = source = enabled = counter = prescaler = 0;
    counted = sched_cycle();
    sched_add(&timer);
    sync();
}

void rambo1_reset(int) { rambo1_init(); }
