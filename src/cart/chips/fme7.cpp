#include "cart/chips/fme7.hpp"

#include <cassert>

#include "cart/chips/chr.hpp"
#include "cart/chips/payload.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "machine/scheduler.hpp"
#include "ppu/ppu.hpp"

constexpr int payload_bytes = 19;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 command, prg[4], chr[8], mirror, irqenabled;
static u32 irqcounter;  // 16 bits; the payload keeps four bytes

// The counter runs on machine time: counted up to this CPU cycle; the scheduler stops the CPU where it wraps.
static u64 counted;

static void catchup(u64 cycle) {
    if (cycle > counted) {
        u64 n = cycle - counted;
        // Only the position within a 65536-cycle round and whether one passed matter.
        if (n > 0x20000) n = 0x10000 + (n & 0xFFFF);
        fme7_advance(static_cast<int>(n));
    }
    counted = cycle;
}

static u64 next_irq() { return (irqenabled & 0x81) == 0x81 ? counted + irqcounter + 1 : SCHED_NEVER; }
static void run_to(u64 cycle) { catchup(cycle); }
static const sched_source_t source = {next_irq, run_to};

// The 5B's sound chip is attached here once the sound unit has one; its two ports are decoded already.
static void sound_write(u32, u8) {}

static void sync() {
    // Page 6 is cleared first so a RAM mapping left from before cannot keep taking writes under ROM.
    mem_unsetcpu8(6);
    if (!(prg[0] & 0x40))
        mem_setprg8(6, prg[0] & 0x3F);
    else if (prg[0] & 0x80)
        mem_setsram8(6, 0);
    for (int i = 1; i < 4; i++) mem_setprg8(6 + 2 * i, prg[i]);
    mem_setprg8(14, -1);
    for (int i = 0; i < 8; i++) chip_setchr1(i, chr[i]);
    static constexpr int codes[4] = {MIRROR_VERTICAL, MIRROR_HORIZONTAL, MIRROR_SINGLE_LOWER, MIRROR_SINGLE_UPPER};
    ppu_setmirroring(codes[mirror & 3]);
}

void fme7_init() {
    nes_setsramsize(2);
    for (int page = 8; page < 16; page++) mem_setwrite(page, fme7_write);
    command = mirror = irqenabled = 0;
    irqcounter = 0;
    for (int i = 0; i < 4; i++) prg[i] = static_cast<u8>(i);
    for (int i = 0; i < 8; i++) chr[i] = static_cast<u8>(i);
    counted = sched_cycle();
    sched_add(&source);
    sync();
}

void fme7_write(u32 addr, u8 value) {
    if (addr < 0xA000) {
        command = value & 0x0F;
        return;
    }
    if (addr >= 0xC000) {
        sound_write(addr, value);
        return;
    }
    catchup(sched_accesscycle());
    switch (command) {
        case 8:
        case 9:
        case 10:
        case 11:
            prg[command - 8] = value;
            break;
        case 12:
            mirror = value;
            break;
        case 13:
            irqenabled = value & 0x81;
            break;
        case 14:
            irqcounter = (irqcounter & 0xFF00) | value;
            break;
        case 15:
            irqcounter = (irqcounter & 0x00FF) | (static_cast<u32>(value) << 8);
            break;
        default:
            chr[command] = value;
            break;
    }
    if (command >= 13) sched_changed();
    sync();
}

// A 16-bit down-counter: it interrupts as it wraps from 0 to 0xFFFF and goes on counting from there.
void fme7_advance(int cpucycles) {
    if (!(irqenabled & 0x80)) return;
    const bool wrapped = irqcounter < static_cast<u32>(cpucycles);
    irqcounter = (irqcounter - static_cast<u32>(cpucycles)) & 0xFFFF;
    if (wrapped && (irqenabled & 1)) dead6502_irq();
}

void fme7_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    if (mode == 1) catchup(sched_cycle());
    payload_t p = payload_open(mode, data);
    payload_u8(p, command);
    for (u8 &b : prg) payload_u8(p, b);
    for (u8 &c : chr) payload_u8(p, c);
    payload_u8(p, mirror);
    payload_u8(p, irqenabled);
    payload_le32(p, irqcounter);
    irqcounter &= 0xFFFF;
    command &= 0x0F;
    counted = sched_cycle();
    assert(p.pos == payload_bytes);
    sync();
}

void fme7_reset(int) { fme7_init(); }
