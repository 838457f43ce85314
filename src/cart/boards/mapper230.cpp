// iNES 230: a 22-in-1 cartridge whose reset button switches between its two halves.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

static u8 reg[2], mode;

static void sync() {
    if (mode) {
        if (reg[1] & 0x20) {
            mem_setprg16(8, (reg[1] & 0x1F) + 8);
            mem_setprg16(12, (reg[1] & 0x1F) + 8);
        } else {
            mem_setprg32(8, ((reg[1] >> 1) & 0x0F) + 4);
        }
        ppu_setmirroring((reg[1] >> 6) & 1);
    } else {
        mem_setprg16(8, reg[0] & 7);
        mem_setprg16(12, 7);
        ppu_setmirroring(MIRROR_VERTICAL);
    }
    mem_setvram8(0, 0);
}

static void write(u32, u8 value) {
    reg[mode] = value;
    sync();
}

static void reset(int hard) {
    mode = hard ? 1 : mode ^ 1;
    reg[0] = reg[1] = 0;
    nes_setvramsize(1);
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    sync();
}

static void state(int m, u8 *data) {
    if (m != 0 && m != 1) return;
    payload_t p = payload_open(m, data);
    payload_u8(p, mode);
    payload_u8(p, reg[0]);
    payload_u8(p, reg[1]);
    mode &= 1;
    sync();
}

const mapper_t mapper230 = {230, reset, nullptr, nullptr, state};
