#include "cart/chips/vrc_irq.hpp"

#include "cart/chips/payload.hpp"
#include "cpu/dead6502.hpp"
#include "machine/scheduler.hpp"

static u8 control, latch;
static u32 prescaler;  // PPU cycles left in the current scanline, as a signed value
static u32 counter;    // 0-255
// In cycle mode the counter runs on machine time: it has been counted up to this CPU cycle, and the
// scheduler stops the CPU at the cycle of its next interrupt.
static u64 counted;

static bool cyclemode() { return (control & 6) == 6; }

// Brings a cycle-mode counter up to `cycle`.
static void catchup(u64 cycle) {
    if (cyclemode() && cycle > counted) {
        u64 n = cycle - counted;
        // Only the position within a 256-cycle round and whether one passed matter.
        if (n > 0x10000) n = 0x10000 + (n & 0xFF);
        vrcirq_cpu(static_cast<int>(n));
    }
    counted = cycle;
}

static u64 next_irq() { return cyclemode() ? counted + (256 - counter) : SCHED_NEVER; }
static void run_to(u64 cycle) { catchup(cycle); }
static const sched_source_t source = {next_irq, run_to};

void vrcirq_attach() {
    counted = sched_cycle();
    sched_add(&source);
}

// A register write first counts what passed before it, then lets the scheduler ask again.
static void before_write() { catchup(sched_accesscycle()); }
static void after_write() { sched_changed(); }

void vrcirq_reset() {
    control = latch = 0;
    prescaler = counter = 0;
}

void vrcirq_setlatch(u8 value) {
    before_write();
    latch = value;
}
void vrcirq_setlatchlow(u8 nibble) {
    before_write();
    latch = static_cast<u8>((latch & 0xF0) | (nibble & 0x0F));
}
void vrcirq_setlatchhigh(u8 nibble) {
    before_write();
    latch = static_cast<u8>((latch & 0x0F) | ((nibble & 0x0F) << 4));
}

void vrcirq_control(u8 value) {
    before_write();
    control = value & 7;
    if (control & 2) {
        counter = latch;
        prescaler = 341;
    }
    after_write();
}

void vrcirq_acknowledge() {
    before_write();
    control = static_cast<u8>((control & ~2) | ((control & 1) << 1));
    after_write();
}

static void clock() {
    if (counter >= 255) {
        counter = latch;
        dead6502_irq();
    } else {
        counter++;
    }
}

// The prescaler counts PPU cycles: three per CPU cycle, 341 to a scanline, so it clocks in the
// 114, 114, 113 CPU-cycle pattern of the chip.
static void prescale(int ppucycles) {
    i32 p = static_cast<i32>(prescaler) - ppucycles;
    while (p < 0) {
        p += 341;
        clock();
    }
    prescaler = static_cast<u32>(p);
}

void vrcirq_cpu(int cycles) {
    if (!(control & 2)) return;
    if (control & 4) {
        // Whole runs up to 255 at once; the clock after it reloads and interrupts.
        while (cycles > 0) {
            const int run = 255 - static_cast<int>(counter);
            if (cycles <= run) {
                counter += static_cast<u32>(cycles);
                return;
            }
            cycles -= run;
            counter = 255;
            clock();
            cycles--;
        }
    } else {
        prescale(3 * cycles);
    }
}

// Scanline mode only: cycle mode counts on machine time.
void vrcirq_line(int, int cycles) {
    if ((control & 6) == 2) prescale(cycles);
}

void vrcirq_payload(payload_t &p) {
    if (p.save) catchup(sched_cycle());
    payload_u8(p, control);
    payload_u8(p, latch);
    payload_le32(p, prescaler);
    payload_le32(p, counter);
    // A hostile state could hold any value; the counter only ever holds 0-255.
    if (!p.save && counter > 255) counter = 255;
    if (!p.save && prescaler > 341) prescaler = 341;
    if (!p.save) counted = sched_cycle();
}
