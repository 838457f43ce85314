// iNES 40: the SMB2J conversion board: fixed banks around one switchable 8 KB bank at $C000, and an
// interrupt that comes once a frame while enabled.
#include <cassert>

#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"

// Writes at $8000 up either switch the interrupt or choose the $C000 bank, the only one sync takes
// from a register. The line hook raises the interrupt at one fixed line, and page 4 writes pass
// through a filter to the handler that was there before.
constexpr int payload_bytes = 2;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 prg, irqenabled;
static writefunc_t machine_write4;

static void sync() {
    mem_setprg8(6, 6);
    mem_setprg8(8, 4);
    mem_setprg8(10, 5);
    mem_setprg8(12, prg);
    mem_setprg8(14, 7);
    mem_setchr8(0, 0);
}

static void write4(u32 addr, u8 value) {
    if (addr == 0x4020 || addr == 0x4021) return;
    if (machine_write4) machine_write4(addr, value);
}

static void write(u32 addr, u8 value) {
    switch (addr & 0xE000) {
        case 0x8000:
            irqenabled = 0;
            break;
        case 0xA000:
            irqenabled = 1;
            break;
        case 0xE000:
            prg = value & 7;
            sync();
            break;
    }
}

static void reset(int) {
    // A second reset may find write4 still installed; saving it as its own target would make
    // write4 call itself without end.
    if (mem_getwrite(4) != write4) machine_write4 = mem_getwrite(4);
    mem_setwrite(4, write4);
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    prg = irqenabled = 0;
    sync();
}

static void line(int l, int) {
    if (irqenabled && l == 37) dead6502_irq();
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, prg);
    payload_u8(p, irqenabled);
    // A field added to the state must raise payload_bytes too, or this trips.
    assert(p.pos == payload_bytes);
    sync();
}

const mapper_t mapper40 = {40, reset, nullptr, line, state};
