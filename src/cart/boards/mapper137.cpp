// iNES 137 (Sachen 8259D layout): eight 3-bit registers behind a command register at $4100.
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

static u8 regs[8], cmd;

static void sync() {
    const u8 *chrlo = regs;
    const int chrhi = regs[4], m = regs[7], one = m & 1;
    mem_setprg32(8, regs[5]);
    mem_setchr1(0, chrlo[0]);
    mem_setchr1(1, ((chrhi & 1) << 4) | chrlo[one ? 0 : 1]);
    mem_setchr1(2, (((chrhi >> 1) & 1) << 3) | chrlo[one ? 0 : 2]);
    mem_setchr1(3, ((regs[6] & 1) << 3) | (((chrhi >> 2) & 1) << 2) | chrlo[one ? 0 : 3]);
    mem_setchr4(4, 255);
    switch (m & 6) {
        case 0:
            ppu_setmirroring2(0, 0, 0, 1);
            break;
        case 2:
            ppu_setmirroring(MIRROR_HORIZONTAL);
            break;
        case 4:
            ppu_setmirroring(MIRROR_VERTICAL);
            break;
        default:
            ppu_setmirroring(MIRROR_SINGLE_LOWER);
            break;
    }
}

static void write(u32 addr, u8 value) {
    if ((addr & 0xFFFF) < 0x4100) return;
    if ((addr & 0x101) == 0x100) {
        cmd = value & 7;
    } else if ((addr & 0x101) == 0x101) {
        regs[cmd] = value & 7;
        sync();
    }
}

static void reset(int) {
    for (u8 &r : regs) r = 0;
    cmd = 0;
    extreg_install(write, nullptr);
    sync();
}

// Saved although the board once kept nothing: a loaded state must show the banks it was taken with.
static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    for (u8 &r : regs) payload_u8(p, r);
    payload_u8(p, cmd);
    cmd &= 7;
    sync();
}

const mapper_t mapper137 = {137, reset, nullptr, nullptr, state};
