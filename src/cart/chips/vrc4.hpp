// Konami VRC4: VRC2's banking plus a PRG swap mode, battery RAM and the shared VRC interrupt counter. The
// boards wire different address lines to the register select; the iNES numbers that stand for two wirings
// decode both, which never collide because each board's games only drive their own lines.
#pragma once
#include "types.hpp"

enum {
    VRC4_WIRING_A = 0,   // A1, A2
    VRC4_WIRING_B = 1,   // A1, A0
    VRC4_WIRING_C = 2,   // A6, A7
    VRC4_WIRING_D = 3,   // A3, A2
    VRC4_WIRING_E = 4,   // A2, A3
    VRC4_WIRING_AC = 5,  // iNES 21
    VRC4_WIRING_BD = 6,  // iNES 25
};

void vrc4_init(int variant);  // 8 KB battery RAM, handler on $8000-$FFFF, PRG/CHR/mirroring 0, the mapping
void vrc4_write(u32 addr, u8 value);
// prg[0..1], chr[0..7] (low 8 bits), mirror, irq control, latch, prescaler (4), counter (4), prgflip, then the
// ninth bit of chr[i] as bit i - 23 bytes
void vrc4_state(int mode, u8 *data);
