// The 6502 core: one instruction (or interrupt entry) per step, exact cycle counts.
#pragma once
#include "types.hpp"

struct dead6502data_t {
    u8 a, x, y, s, p;
    u16 pc;
    u32 totalcycles;  // only the bad-opcode path adds to it; saved with the state
    u8 pending;       // bit 0 NMI, bit 1 IRQ
    readfunc_t opreadfuncs[16];
    readfunc_t readfuncs[16];
    writefunc_t writefuncs[16];
    u8 *opreadpages[16];
    u8 *readpages[16];
    u8 *writepages[16];
};

constexpr u32 DEAD6502_BADOPCODE = 0x80000000u;

void dead6502_init();                            // builds the flag and cycle tables
void dead6502_setdata(dead6502data_t *context);  // the context every later call works on
dead6502data_t *dead6502_getdata();
void dead6502_reset();     // registers to power-on values, PC from $FFFC
u32 dead6502_step();       // cycles of one step; bit 31 set on an unimplemented opcode
void dead6502_nmi();       // pending |= 1
void dead6502_nmi_next();  // pending |= 1, taken after the next instruction (a write on the last cycle)
void dead6502_irq();       // pending |= 2
// The IRQ line is a level: a source whose flag stays set asks again once its interrupt is taken.
void dead6502_setirqheld(bool (*held)());
void dead6502_burn(int cycles);  // charged at the start of the next step
// Ends the run's quick steps after the step in progress and has the run call `reached` for a new `until`.
void dead6502_yield();
u8 dead6502_read(u32 address);  // data-read path (handlers fire)
// For debug views: the byte behind a page of plain memory; register pages read as 0, their handlers never run.
u8 dead6502_peek(u32 address);
void dead6502_write(u32 address, u8 value);
void dead6502_push(u8 value);
u8 dead6502_pop();
u16 dead6502_getvector(int kind);  // 1 NMI, 2 IRQ/BRK, 4 reset; 0 otherwise
int dead6502_getcycles();          // cycles of the step in progress
// At the start of a wait loop "LDA/LDX/LDY/CMP/CPX/CPY/BIT zp, then a branch back to it" that goes round
// again (nothing but an interrupt handler can change the byte), runs as many whole rounds as fit into
// `budget` cycles at once, and the read of one more if it fits, leaving registers and statics as
// stepping them would; returns their cycles, 0 when it ran none.
u32 dead6502_waitloop(u32 budget);
// Steps while *clock is below `until`, the clock moving three per cycle and holding the count at the
// start of each step for the reads that need the time; once it is not, calls `reached`, which may move
// the clock and returns the next `until` (0 ends the run). Wait loops on the way run at once, exactly as
// stepping them would. Returns 0, or DEAD6502_BADOPCODE when it stopped on an unimplemented opcode (the
// clock then counts the cycles it burned).
u32 dead6502_run(i32 *clock, u32 until, u32 (*reached)());

// Addressing modes, numbered as the disassembler's mode column (0: not an instruction).
enum dead6502_mode : u8 {
    MODE_NONE = 0,
    MODE_IMP = 1,
    MODE_ABS = 2,
    MODE_ABX = 3,
    MODE_ABY = 4,
    MODE_ACC = 5,
    MODE_IMM = 6,
    MODE_INX = 7,
    MODE_INY = 8,
    MODE_IND = 9,
    MODE_REL = 10,
    MODE_ZPG = 11,
    MODE_ZPX = 12,
    MODE_ZPY = 13,
};

// What the opcode table says about one opcode. The twelve that lock the chip up are "jam", implied,
// 0 cycles and not implemented; tracers mark the undocumented ones.
struct dead6502_opinfo_t {
    char mnemonic[4];
    u8 mode;
    u8 cycles;
    bool implemented;
    bool undocumented;
};
const dead6502_opinfo_t &dead6502_opinfo(u8 opcode);
