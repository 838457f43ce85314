// The cartridge sound chips as one set: attaching, resetting, register access, the mix and the state block.
// A board or the NSF player names its chips by the NSF header's expansion bits.
#pragma once
#include "types.hpp"

enum {
    EXP_VRC6 = 0x01,
    EXP_VRC7 = 0x02,
    EXP_FDS = 0x04,
    EXP_MMC5 = 0x08,
    EXP_N106 = 0x10,
    EXP_FME7 = 0x20,
};

// Unloads the chips attached now, then loads the ones named, which leaves them reset (0 attaches none).
void expsound_attach(u8 chips);
struct soundchip_t;
// The same for one chip record (the board interface): one of the kinds above or any other record.
void expsound_attachchip(const soundchip_t *chip);
u8 expsound_attached();
u8 expsound_bit(const soundchip_t *chip);  // a chip record's bit, 0 for none  // the bits of the chips attached
void expsound_reset();                     // every attached chip, as the machine resets
void expsound_unload();                    // unloads every attached chip (image unloaded, machine shut down)

// The mix's state, kept here so that the sample loop's call below needs no call of its own: what it
// calls (the one chip's Get, the sum of several, or none) and the DC filter's input and output.
namespace expsound_mix {
extern i32 (*input)(int cycles);
extern i32 lastin;
extern i32 dcout;
}  // namespace expsound_mix
i32 expsound_other(int cycles);  // a chip record of another kind, attached alone: its contribution as it is

// The attached chips advanced by `cycles` CPU cycles; their mean output over the span at the chips' common
// levels, the DC of their unipolar outputs taken out. Every attached chip advances whether heard or not.
inline i32 expsound_get(int cycles) {
    using namespace expsound_mix;
    if (!input) return expsound_other(cycles);
    const i32 in = input(cycles);
    // One-pole high-pass with a time constant of 16384 CPU cycles (about 17 Hz).
    const int k = cycles < 16384 ? cycles : 16384;
    dcout += in - lastin - static_cast<i32>((static_cast<long long>(dcout) * k) >> 14);
    lastin = in;
    return dcout;
}

// A chip's register access takes effect at its own cycle: the sound unit, and the chips with it, first
// run up to the access. Every chip's Write and Read call it.
void expsound_sync();

// Register access by CPU address for the chips attached; boards may call the chips' own routines instead.
void expsound_write(u32 address, u8 value);
// The byte an attached chip answers at `address`; `handled` is set to false when none does.
u8 expsound_read(u32 address, bool &handled);

// The chips' state block: its size, the save into `block`, and a load that checks the whole block before
// applying any of it (1 and nothing changed when it does not fit the chips attached now).
constexpr u32 EXPSOUND_BLOCKSIZE = 12 + 6 * 384;
void expsound_save(u8 *block);
int expsound_check(const u8 *block);
int expsound_load(const u8 *block);
