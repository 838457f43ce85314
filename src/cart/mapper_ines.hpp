// Board descriptors chosen by iNES mapper number.
#pragma once
#include "types.hpp"

// A board drives the machine through four hooks, all called between CPU instructions or from a
// register access inside one:
//   - reset(hard): power-on or reset; maps memory, installs its register handlers.
//   - tile(tile, table): the renderer is about to draw `tile` from pattern table `table` (0 or 1).
//   - line(line, cycles): the picture's timing. Lines 0-20 come in one burst at the pre-render line's
//     cycle 328 (20 is the pre-render line itself), lines 21-260 at cycle 340 of each visible line with the
//     PPU cycles since the previous call. Line 1000 (cycles 0) is one rising edge of PPU address line 12
//     made by the CPU through $2006 or $2007; the edges of the fetches while rendering are for the board
//     to derive from $2000/$2001 at each line, as the MMC3 does.
//   - state(mode, data): 1 saves and 0 loads the board's payload; 2 and 3 set and read its switches.
// A board that counts CPU cycles (a timer IRQ) does not approximate them per line: it registers a source
// of due cycles with the scheduler in its reset (machine/scheduler.hpp), whose run raises the IRQ at its
// own cycle, and brings its count up to sched_accesscycle() in the register handlers that change it.
struct mapper_t {
    i32 number;
    void (*reset)(int hard);
    void (*tile)(u8 tile, int table);    // optional
    void (*line)(int line, int cycles);  // optional
    void (*state)(int mode, u8 *data);   // optional; mode 1 save, 0 load, 2/3 board switches
};

#include <span>

const mapper_t *mapper_init_ines(int number);          // none when the number has no board
std::span<const mapper_t *const> mapper_ines_table();  // the whole table, in order
