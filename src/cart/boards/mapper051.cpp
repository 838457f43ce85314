// iNES 51: multicart with PRG at $6000 as well, a bank register at $8000 up and a mode register at $6000.
#include "cart/boards/boards.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"

static u8 mode;
static u16 bank;

static void sync() {
    mem_setprg8(6, bank | ((mode & 1) ? 35 : 47));
    mem_setprg16(8, (bank >> 1) | (mode == 2 ? 1 : 0));
    mem_setprg16(12, (bank >> 1) | ((mode & 1) ? 1 : 7));
    mem_setvram8(0, 0);
    ppu_setmirroring(mode == 3 ? MIRROR_HORIZONTAL : MIRROR_VERTICAL);
}

static void writebank(u32, u8 value) {
    bank = static_cast<u16>((value & 0x0F) << 2);
    if (value & 1) mode = static_cast<u8>((mode & ~2) | ((value >> 3) & 2));
    sync();
}

static void writemode(u32, u8 value) {
    mode = static_cast<u8>((((value >> 4) << 1) & 3) | ((value >> 1) & 1));
    sync();
}

static void reset(int) {
    bank = 0;
    mode = 1;
    nes_setvramsize(1);
    mem_setwrite(6, writemode);
    mem_setwrite(7, writemode);
    for (int page = 8; page < 16; page++) mem_setwrite(page, writebank);
    sync();
}

// A marker byte first; the mode follows the bank, since the mapping depends on it too.
static void state(int m, u8 *data) {
    if (m != 0 && m != 1) return;
    payload_t p = payload_open(m, data);
    u8 marker = 1;
    payload_u8(p, marker);
    u16 b = bank;
    u8 md = mode;
    payload_le16(p, b);
    payload_u8(p, md);
    if (marker == 1) {
        bank = b;
        mode = md & 3;
    }
    sync();
}

const mapper_t mapper51 = {51, reset, nullptr, nullptr, state};
