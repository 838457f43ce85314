#include "cart/chips/namco_106.hpp"

#include <cassert>

#include "cart/chips/payload.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "machine/scheduler.hpp"
#include "ppu/ppu.hpp"
#include "sound/expansion.hpp"
#include "sound/s_N106.hpp"

constexpr int payload_bytes = 19 + 1 + 128;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 chr[8], nt[4], prg[4], irqenabled;
static u32 irqcounter;  // counts up to 0x8000, where it raises the interrupt
static readfunc_t machine_read4;
// The counter runs on machine time: counted up to this CPU cycle; the scheduler stops the CPU where it
// reaches 0x8000.
static u64 counted;

static void catchup(u64 cycle) {
    if (cycle > counted) namco_106_advance(static_cast<int>(cycle - counted > 0x8000 ? 0x8000 : cycle - counted));
    counted = cycle;
}

static u64 next_irq() { return irqenabled && irqcounter < 0x8000 ? counted + (0x8000 - irqcounter) : SCHED_NEVER; }
static void run_to(u64 cycle) { catchup(cycle); }
static const sched_source_t source = {next_irq, run_to};
static writefunc_t machine_write4;

// The sound chip's 128 bytes of RAM and its address port live in the chip alone, which follows the
// hardware's port rule (auto-increment stops at $7F). Games also keep data there, so the ports work whether
// or not the chip is heard.
static void sync() {
    mem_setsram8(6, 0);
    for (int i = 0; i < 3; i++) mem_setprg8(8 + 2 * i, prg[i] & 0x3F);
    mem_setprg8(14, prg[3]);
    for (int i = 0; i < 8; i++) {
        if (nes->rom->chrsize && (chr[i] < 0xE0 || (prg[1] & (0x40 << (i / 4)))))
            mem_setchr1(i, chr[i]);
        else
            mem_setvram1(i, chr[i] & 0x1F);
    }
    for (int i = 0; i < 4; i++) {
        if (nt[i] >= 0xE0 || !nes->rom->chrsize)
            ppu_setnt(i, nt[i] & 1);
        else
            ppu_setnt_chr(i, nt[i]);
    }
    if (prg[0] & 0x40) ppu_setmirroring(MIRROR_VERTICAL);
}

static u8 read4(u32 addr) {
    if (addr >= 0x4800) return N106sound_Read();
    return machine_read4 ? machine_read4(addr) : 0;
}

static void write4(u32 addr, u8 value) {
    if (addr >= 0x4800)
        N106sound_Write(0x4800, value);
    else if (machine_write4)
        machine_write4(addr, value);
}

static void write5(u32 addr, u8 value) {
    catchup(sched_accesscycle());
    if (addr < 0x5800) {
        irqcounter = (irqcounter & 0x7F00) | value;
    } else {
        irqcounter = (irqcounter & 0x00FF) | (static_cast<u32>(value & 0x7F) << 8);
        irqenabled = value & 0x80;
    }
    sched_changed();
}

void namco_106_init() {
    nes_setsramsize(2);
    nes_setvramsize(1);
    // A reset with this board already active must not chain the board's own handlers.
    if (mem_getread(4) != read4) machine_read4 = mem_getread(4);
    if (mem_getwrite(4) != write4) machine_write4 = mem_getwrite(4);
    mem_setread(4, read4);
    mem_setwrite(4, write4);
    mem_setwrite(5, write5);
    for (int page = 8; page < 16; page++) mem_setwrite(page, namco_106_write);
    for (u8 &c : chr) c = 255;
    for (u8 &n : nt) n = 255;
    for (u8 &b : prg) b = 255;
    irqenabled = 0;
    irqcounter = 0;
    counted = sched_cycle();
    sched_add(&source);
    // A reset keeps the chip and its RAM; a new image attaches it afresh.
    if (!(expsound_attached() & EXP_N106)) expsound_attach(EXP_N106);
    N106sound_Disable(false);
    sync();
}

void namco_106_write(u32 addr, u8 value) {
    const u32 reg = (addr - 0x8000) >> 11;  // 0-15 in steps of $800
    if (reg < 8)
        chr[reg] = value;
    else if (reg < 12)
        nt[reg - 8] = value;
    else if (reg < 15) {
        prg[reg - 12] = value;
        // $E000 bit 6 switches the sound off.
        if (reg == 12) N106sound_Disable(value & 0x40);
    } else {
        N106sound_Write(0xF800, value);
    }
    sync();
}

void namco_106_advance(int cpucycles) {
    if (!irqenabled) return;
    if (irqcounter < 0x8000) irqcounter += static_cast<u32>(cpucycles);
    if (irqcounter >= 0x8000) {
        // The counter stops where it got to; the interrupt stays requested until the game rewrites it.
        irqcounter = 0x8000;
        dead6502_irq();
    }
}

// The counting is on machine time; the line hook only keeps the interrupt requested, as the chip holds its
// line until the game rewrites the counter.
void namco_106_line(int, int) {
    if (irqenabled && irqcounter >= 0x8000) dead6502_irq();
}

void namco_106_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    if (mode == 1) catchup(sched_cycle());
    payload_t p = payload_open(mode, data);
    for (u8 &c : chr) payload_u8(p, c);
    for (u8 &n : nt) payload_u8(p, n);
    for (u8 &b : prg) payload_u8(p, b);
    payload_u8(p, irqenabled);
    u16 counter = static_cast<u16>(irqcounter);
    payload_le16(p, counter);
    irqcounter = counter > 0x8000 ? 0x8000 : counter;
    counted = sched_cycle();
    // Then the sound RAM and its port: games keep data there too.
    N106sound_Port(p);
    assert(p.pos == payload_bytes);
    sync();
}

void namco_106_reset(int) { namco_106_init(); }
