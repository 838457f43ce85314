// iNES 234 (Maxi 15): registers at $FF80-$FF9F and $FFE0-$FFFF, set by reads as well as writes.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

static u8 reg[3];
static u8 *page15;  // the PRG behind $F000-$FFFF, read through the handler so reads can set registers

static void sync() {
    if (reg[0] & 0x40) {
        mem_setprg32(8, reg[0] & 0x0F);
        mem_setchr8(0, ((reg[0] << 2) & 0x3F) | ((reg[2] >> 4) & 3));
    } else {
        mem_setprg32(8, (reg[1] & 1) | (reg[0] & 0x0E));
        mem_setchr8(0, ((reg[2] >> 4) & 7) | ((reg[0] & 0x0E) << 2));
    }
    ppu_setmirroring((reg[0] >> 7) ^ 1);
    page15 = mem_getreadptr(15);
    mem_setreadptr(15, nullptr);
}

static void access(u32 addr, u8 value) {
    const u32 a = addr & 0xFFFF;
    if (a >= 0xFF80 && a <= 0xFF9F) {
        if (reg[0]) return;
        reg[0] = value;
    } else if (a >= 0xFFE0) {
        reg[2] = value;
    } else {
        return;
    }
    sync();
}

static u8 read(u32 addr) {
    const u8 v = page15 ? page15[addr & 0xFFF] : 0;
    access(addr, v);
    return v;
}

static void reset(int) {
    reg[0] = reg[1] = reg[2] = 0;
    page15 = nullptr;
    for (int page = 8; page < 16; page++) mem_setwrite(page, access);
    mem_setread(15, read);
    sync();
}

// Saved although the board once kept nothing: a loaded state must show the banks it was taken with.
static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    for (u8 &r : reg) payload_u8(p, r);
    sync();
}

const mapper_t mapper234 = {234, reset, nullptr, nullptr, state};
