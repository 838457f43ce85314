/*
 * Takes its registers from the address of a write and ignores the data byte. Address bit 14
 * chooses between the mode with the low PRG bank and the mirroring with the high PRG or CHR bank,
 * and sync then rebuilds the mapping from all of them. The reset hook must set the revision first,
 * because both write and sync depend on it.
 */
#include "cart/chips/bmc_70in1.hpp"

#include <cassert>

#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

constexpr int payload_bytes = 6;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 mode, banklo, bankhi, chrbank, mirror;
static int revision;

static void sync() {
    const int bank = banklo | bankhi;
    switch (mode) {
        case 0x00:
        case 0x10:
            mem_setprg16(8, bank);
            // The upper half is held on the last bank of the current group of eight: with bankhi
            // 16 it is bank 23, whatever banklo says.
            mem_setprg16(12, bankhi | 7);
            break;
        case 0x20:
            // bank counts 16 KB units, so its low bit is dropped to get a 32 KB number: 5 gives 2.
            mem_setprg32(8, bank >> 1);
            break;
        default:
            mem_setprg16(8, bank);
            mem_setprg16(12, bank);
            break;
    }
    if (revision == 0) mem_setchr8(0, chrbank);
    ppu_setmirroring(mirror ? MIRROR_VERTICAL : MIRROR_HORIZONTAL);
}

static void write(u32 addr, u8) {
    if (addr & 0x4000) {
        // A write to $C015 gives mode $10 and low bank 5.
        mode = addr & 0x30;
        banklo = addr & 7;
    } else {
        mirror = (addr & 0x20) ? 0 : 1;
        if (revision == 1)
            bankhi = static_cast<u8>((addr & 3) << 3);
        else
            chrbank = addr & 7;
    }
    sync();
}

void bmc_70in1_reset(int rev) {
    revision = rev;
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    mode = banklo = bankhi = chrbank = mirror = 0;
    sync();
}

void bmc_70in1_state(int m, u8 *data) {
    if (m != 0 && m != 1) return;
    // A load whose first byte is not the marker is refused before any register changes.
    if (m == 0 && data[0] != 1) return;
    payload_t p = payload_open(m, data);
    u8 marker = 1;
    payload_u8(p, marker);
    payload_u8(p, mirror);
    payload_u8(p, bankhi);
    payload_u8(p, banklo);
    payload_u8(p, chrbank);
    // The mode picks the PRG arrangement, so a state carries it too.
    payload_u8(p, mode);
    mode &= 0x30;
    assert(p.pos == payload_bytes);
    sync();
}
