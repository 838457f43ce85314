// "UNL-Sachen-74LS374N": a command register at $4100 and its data register at $4101.
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"
#include "ppu/ppu.hpp"

// Turns writes to two ports into banking: one write selects a command, the next changes the PRG or
// CHR bank by that command, and sync maps the result. reset clears the registers before it maps,
// and state maps again once the registers have passed through the payload.
static u8 cmd, prg, chr, mirror;

static void sync() {
    mem_setprg16(8, prg * 2);
    mem_setprg16(12, prg * 2 + 1);
    mem_setchr8(0, chr);
    ppu_setmirroring(MIRROR_VERTICAL);
}

static void write(u32 addr, u8 value) {
    if ((addr & 0xFFFF) < 0x4100) return;
    // Only address bits 14, 8 and 0 are decoded, so the ports repeat: $4102 also selects a
    // command, $4103 also carries data, and $4200 matches neither.
    if ((addr & 0x4101) == 0x4100) {
        cmd = value & 7;
        return;
    }
    if ((addr & 0x4101) != 0x4101) return;
    switch (cmd) {
        case 0:
            prg = 0;
            chr = 3;
            break;
        case 2:
            chr |= (value & 1) * 8;
            prg = value & 1;
            break;
        case 4:
            // Commands 4 and 6 replace only their own bits: from chr 3, command 4 with value 1
            // gives 7, then command 6 with value 2 gives 6.
            chr = static_cast<u8>((chr & ~4) | ((value & 1) << 2));
            break;
        case 5:
            prg = value & 7;
            break;
        case 6:
            chr = static_cast<u8>((chr & ~3) | (value & 3));
            break;
        case 7:
            mirror = value & 1;
            break;
    }
    sync();
}

static void reset(int) {
    cmd = prg = chr = mirror = 0;
    extreg_install(write, nullptr);
    sync();
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, cmd);
    payload_u8(p, prg);
    payload_u8(p, chr);
    payload_u8(p, mirror);
    cmd &= 7;
    sync();
}

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_unl_sachen_74ls374n = {
    {-1, reset, nullptr, nullptr, state}, "UNL-Sachen-74LS374N", 36, 8, 0, 2, 0, 0};
