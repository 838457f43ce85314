#include "cart/chips/sachen_8259.hpp"

#include <cassert>

#include "cart/chips/payload.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

constexpr int payload_bytes = 9;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 reg[8], cmd;
static int variant;
static writefunc_t machine_write4;

static void sync() {
    mem_setprg32(8, reg[5] & 7);
    if (reg[7] & 1) {
        ppu_setmirroring(MIRROR_VERTICAL);
    } else {
        switch (reg[7] & 6) {
            case 0:
                ppu_setmirroring(MIRROR_VERTICAL);
                break;
            case 2:
                ppu_setmirroring(MIRROR_HORIZONTAL);
                break;
            case 4:
                ppu_setmirroring2(0, 1, 1, 1);
                break;
            default:
                ppu_setmirroring(MIRROR_SINGLE_LOWER);
                break;
        }
    }
    if (!nes->rom->chrsize) return;
    const int h = (reg[4] << 3) & 0x3F;
    const bool s = reg[7] & 1;  // every slot takes register 0
    if (variant == 3) {
        mem_setchr1(0, reg[0] & 7);
        mem_setchr1(1, (reg[1] & 7) | ((reg[4] & 1) << 4));
        mem_setchr1(2, (reg[2] & 7) | ((reg[4] & 2) << 3));
        mem_setchr1(3, (reg[3] & 7) | ((reg[4] & 4) << 2) | ((reg[6] & 1) << 3));
        mem_setchr4(4, -1);
        return;
    }
    for (int i = 0; i < 4; i++) {
        const int b = h | (reg[s ? 0 : i] & 7);
        int bank = b;
        if (variant == 0) bank = (b << 1) | (i & 1);
        if (variant == 2) bank = (b << 2) | (i & 3);
        mem_setchr2(2 * i, bank);
    }
}

static void write(u32 addr, u8 value) {
    if (addr < 0x4020) {
        if (machine_write4) machine_write4(addr, value);
        return;
    }
    if ((addr & 0x101) == 0x100) {
        cmd = value & 7;
        return;
    }
    reg[cmd] = value;
    sync();
}

void sachen_8259_init(int v) {
    variant = v;
    if (mem_getwrite(4) != write) machine_write4 = mem_getwrite(4);
    for (int page = 4; page < 8; page++) mem_setwrite(page, write);
    for (u8 &r : reg) r = 0;
    cmd = 0;
    sync();
}

void sachen_8259_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    for (u8 &r : reg) payload_u8(p, r);
    payload_u8(p, cmd);
    cmd &= 7;
    assert(p.pos == payload_bytes);
    sync();
}
