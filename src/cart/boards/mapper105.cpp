// iNES 105, the competition cartridge: MMC1 with a locked start-up bank, an outer PRG switch and a play timer.
#include <cassert>

#include "cart/boards/boards.hpp"
#include "cart/chips/mmc1.hpp"
#include "cart/chips/payload.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "machine/scheduler.hpp"
#include "shell/log.hpp"

constexpr int payload_bytes = 14;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 dip, prglock, timerenabled;
static u8 lastchr0;  // CHR register 0 at the previous sync: the lock opens on its bit 4 rising
static u32 counter;  // CPU cycles counted up to `counted`
static u32 irqmax;
static u64 counted;  // the machine cycle the counter stands at
static u64 raised;   // the cycle of the last interrupt raised at the limit

// The timer's output stays asserted at the limit until the game stops the timer; the CPU keeps only a
// pending flag, so the interrupt is raised again once every line's worth of CPU cycles.
constexpr u64 reraise_cycles = 114;

static void advance(u64 cycle) {
    if (cycle <= counted) return;
    if (timerenabled) counter += static_cast<u32>(cycle - counted);
    counted = cycle;
}

static u64 next() {
    if (!timerenabled) return SCHED_NEVER;
    if (counter < irqmax) return counted + (irqmax - counter);
    return raised + reraise_cycles;
}

static void run(u64 cycle) {
    advance(cycle);
    if (timerenabled && counter >= irqmax) {
        dead6502_irq();
        raised = cycle;
    }
}

static const sched_source_t timer = {next, run};

static void sync() {
    // The timer counts up to the register write that may stop or start it.
    advance(sched_accesscycle());
    int r = mmc1_getlowchr();
    mmc1_syncmirror();
    mmc1_syncsram();
    mem_setvram8(0, 0);
    if (r & 0x10) {
        timerenabled = 0;
        counter = 0;
    } else if (!timerenabled) {
        timerenabled = 1;
        raised = counted;
        sched_changed();
    }
    if (prglock && !(lastchr0 & 0x10) && (r & 0x10)) prglock = 0;
    lastchr0 = static_cast<u8>(r);
    if (prglock)
        mem_setprg32(8, 0);
    else if (r & 8)
        mmc1_syncprg(7, 8);
    else
        mem_setprg32(8, (r >> 1) & 3);
}

static void reset(int) {
    nes_setsramsize(2);
    nes_setvramsize(1);
    prglock = 1;
    dip = 4;
    irqmax = 0x28000000;
    counter = 0;
    timerenabled = 0;
    lastchr0 = 0;
    counted = raised = sched_cycle();
    sched_add(&timer);
    mmc1_init(sync);
}

// Modes 2 and 3 carry the DIP switches for the board dialog: 2 sets them from data[0], 3 returns them there.
static void state(int mode, u8 *data) {
    if (mode == 2 || mode == 3) {
        log_message("dip = %X\n", data[0]);
        if (mode == 2)
            dip = data[0];
        else
            data[0] = dip;
        sync();
        return;
    }
    if (mode != 0 && mode != 1) return;
    // States are taken between instructions: the count is brought to now, or restarts from now.
    if (mode == 1)
        advance(sched_cycle());
    else
        counted = raised = sched_cycle();
    payload_t p = payload_open(mode, data);
    payload_u8(p, dip);
    payload_u8(p, prglock);
    payload_u8(p, timerenabled);
    payload_le32(p, counter);
    assert(p.pos + 7 == payload_bytes);  // the MMC1 registers follow
    // mmc1_state syncs; the lock must not see a rising edge that only the load produced.
    if (mode == 0) lastchr0 = data[p.pos + 1];
    mmc1_state(mode, data + p.pos);
}

const mapper_t mapper105 = {105, reset, nullptr, nullptr, state};
