// Machine time: the frame loop and the sources of due cycles that may stop the CPU's run.
//
// The CPU runs whole instructions up to a budget; the PPU's event table is the first thing that sets it
// (it also owns the frame's end). Anything else that must act at a CPU cycle of its own (the sound unit's
// frame interrupt and DMC fetches, a board's cycle-counting IRQ timer, the disk drive) is a source:
//
//   - Time is counted in CPU cycles since the machine was built, 64 bits, never wrapping: sched_cycle().
//   - next() returns the CPU cycle at which the source must next act, or SCHED_NEVER. It is asked again
//     after every stop of the run, so it may return anything the source's state implies at that moment.
//   - run(cycle) brings the source up to `cycle`, performing everything due at or before it, in order.
//     The scheduler calls it once the instruction that reaches the due cycle has ended (at most one
//     instruction late, as the PPU's events are), and before the run goes on past that instruction.
//     A source may also bring itself up to date at other times (its register handlers do).
//   - A register write inside an instruction that moves a source's next cycle earlier calls
//     sched_changed(): the run then asks again after that instruction.
//   - A source whose next() reads only its own state, which changes only in its run and its register
//     handlers, may set `cached`: it is then asked only after it ran or after a sched_touch() (or
//     sched_changed()), which its handlers call on every change that may move its next cycle either way.
//   - Sources register with sched_add (the sound unit at creation, a board in its reset); sched_init,
//     called by machine initialisation, empties the list, so nothing outlives the machine it served.
//   - run must not raise the clock itself other than through dead6502_burn (cycle steals), which is
//     charged to the next instruction as any other.
#pragma once
#include "types.hpp"

struct sched_source_t {
    u64 (*next)();
    void (*run)(u64 cycle);
    bool cached = false;
};

constexpr u64 SCHED_NEVER = ~u64{0};
constexpr int SCHED_SOURCES = 8;

void sched_init();                            // no sources, the clock at 0
int sched_add(const sched_source_t *source);  // 0 added (or already there), 1 the table is full (logged)
void sched_remove(const sched_source_t *source);
u64 sched_framestart();  // PPU cycles from the machine's start to the start of the current frame
u64 sched_cycle();       // the CPU cycle at the start of the instruction in progress (between steps: now)
// After the frame's count was set from a state: moves the frame's start on by up to two PPU cycles so
// instructions begin on whole CPU cycles again, as in the machine that saved it. Sources count in CPU
// cycles, so only then do their due cycles fall between the same instructions.
void sched_align();
u64 sched_accesscycle();  // from a register handler: the cycle of the instruction's current access
void sched_changed();     // a source's next cycle moved earlier during the instruction in progress
void sched_touch();       // a cached source's next cycle may have moved: ask every source again at the next stop
// Tests: every stop asks every source again and counts cached next cycles that differ from a fresh answer.
void sched_setchecking(bool on);
int sched_mismatches();
int sched_frame();  // runs one frame: 0 at its end, 1 when the CPU met an unimplemented opcode
// The debugger's single step: `ended` PPU cycles of finished frames left the frame's count; runs every
// source due at the current cycle.
void sched_catchup(u32 ended);
