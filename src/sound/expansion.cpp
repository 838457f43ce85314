// The cartridge sound chips as one set. Each chip's Get already returns mix units (an APU pulse at full
// volume swings 7680), set from the common measurements of each chip against the console's pulse; this
// module sums them and removes the DC that the chips' unipolar DACs carry, as the console's output
// coupling does.
#include "sound/expansion.hpp"

#include <cstring>
#include <iterator>

#include "cart/chips/payload.hpp"
#include "machine/scheduler.hpp"
#include "shell/log.hpp"
#include "sound/s_FDS.hpp"
#include "sound/s_FME7.hpp"
#include "sound/s_MMC5.hpp"
#include "sound/s_N106.hpp"
#include "sound/s_VRC6.hpp"
#include "sound/s_VRC7.hpp"

namespace {

struct expchip_t {
    u8 bit;
    const soundchip_t *chip;
    void (*state)(payload_t &p);
};

// In the NSF header's bit order, which is also the order of the chips' areas in the state block.
const expchip_t chips[] = {
    {EXP_VRC6, &vrc6, VRC6sound_State},      {EXP_VRC7, &vrc7, VRC7sound_State}, {EXP_FDS, &fdssound, FDSsound_State},
    {EXP_MMC5, &mmc5sound, MMC5sound_State}, {EXP_N106, &n106, N106sound_State}, {EXP_FME7, &fme7, FME7sound_State},
};
constexpr u32 AREA = 384;
// Header: layout, attached bits, two zero bytes, the DC filter's input and output (le32 each).
constexpr u32 HEADER = 12;
static_assert(EXPSOUND_BLOCKSIZE == HEADER + std::size(chips) * AREA);
constexpr u8 LAYOUT = 1;

u8 attached;
// The Get of each attached chip, so the sample loop only visits those.
i32 (*active[std::size(chips)])(int cycles);
int nactive;
const soundchip_t *other;  // a chip record of none of the kinds above, attached through apu_setext

}  // namespace

namespace expsound_mix {
i32 (*input)(int cycles);
i32 lastin;
i32 dcout;
}  // namespace expsound_mix
using expsound_mix::dcout;
using expsound_mix::input;
using expsound_mix::lastin;

u8 expsound_attached() { return attached; }

u8 expsound_bit(const soundchip_t *chip) {
    for (const expchip_t &c : chips)
        if (c.chip == chip) return c.bit;
    return 0;
}

void expsound_unload() {
    for (const expchip_t &c : chips)
        if ((attached & c.bit) && c.chip->Unload) c.chip->Unload();
    if (other && other->Unload) other->Unload();
    attached = 0;
    nactive = 0;
    input = nullptr;
    other = nullptr;
}

void expsound_reset() {
    for (const expchip_t &c : chips)
        if ((attached & c.bit) && c.chip->Reset) c.chip->Reset();
    if (other && other->Reset) other->Reset();
    lastin = dcout = 0;
}

// Several chips at once: out of line, so the usual single chip's path keeps few registers to save.
[[gnu::noinline]] static i32 sum_all(int cycles) {
    i32 in = 0;
    for (int i = 0; i < nactive; i++) in += active[i](cycles);
    return in;
}

// A chip's Load leaves it as its Reset does.
void expsound_attach(u8 bits) {
    expsound_unload();
    for (const expchip_t &c : chips) {
        if (!(bits & c.bit)) continue;
        if (c.chip->Load) c.chip->Load();
        attached |= c.bit;
        active[nactive++] = c.chip->Get;
    }
    input = nactive == 1 ? active[0] : nactive ? sum_all : nullptr;
    lastin = dcout = 0;
}

void expsound_attachchip(const soundchip_t *chip) {
    const u8 bit = expsound_bit(chip);
    expsound_attach(bit);
    if (bit || !chip) return;
    other = chip;
    if (other->Load) other->Load();
}

i32 expsound_other(int cycles) { return other && other->Get ? other->Get(cycles) : 0; }

void expsound_sync() { apu_run(sched_accesscycle()); }

void expsound_write(u32 address, u8 value) {
    if ((attached & EXP_VRC6) && ((address >= 0x9000 && address <= 0x9003) ||
                                  (address >= 0xA000 && address <= 0xA002) || (address >= 0xB000 && address <= 0xB002)))
        VRC6sound_Write(address, value);
    if ((attached & EXP_VRC7) && (address == 0x9010 || address == 0x9030)) VRC7sound_Write(address, value);
    if ((attached & EXP_FDS) && address >= 0x4040 && address <= 0x408F) FDSsound_Write(address, value);
    if ((attached & EXP_MMC5) && address >= 0x5000 && address <= 0x5015) MMC5sound_Write(address, value);
    if ((attached & EXP_N106) && ((address >= 0x4800 && address <= 0x4FFF) || address >= 0xF800))
        N106sound_Write(address, value);
    if ((attached & EXP_FME7) && address >= 0xC000 && address <= 0xFFFF) FME7sound_Write(address, value);
}

u8 expsound_read(u32 address, bool &handled) {
    handled = true;
    if ((attached & EXP_FDS) && address >= 0x4040 && address <= 0x4097 && !(address >= 0x4080 && address <= 0x408F))
        return FDSsound_Read(address);
    if ((attached & EXP_MMC5) && (address == 0x5010 || address == 0x5015)) return MMC5sound_Read(address);
    if ((attached & EXP_N106) && address >= 0x4800 && address <= 0x4FFF) return N106sound_Read();
    handled = false;
    return 0;
}

void expsound_save(u8 *block) {
    std::memset(block, 0, EXPSOUND_BLOCKSIZE);
    block[0] = LAYOUT;
    block[1] = attached;
    payload_t h = payload_open_sized(1, block + 4, 8);
    payload_i32(h, lastin);
    payload_i32(h, dcout);
    u8 *area = block + HEADER;
    for (const expchip_t &c : chips) {
        if (attached & c.bit) {
            payload_t p = payload_open_sized(1, area, AREA);
            c.state(p);
        }
        area += AREA;
    }
}

int expsound_check(const u8 *block) {
    if (block[0] != LAYOUT) {
        log_message("state: sound chip block of unknown layout %d\n", block[0]);
        return 1;
    }
    return 0;
}

// Chips in the block but not attached are skipped and attached chips the block lacks are reset: what is
// attached comes from the image, not from the file.
int expsound_load(const u8 *block) {
    if (expsound_check(block)) return 1;
    u8 copy[EXPSOUND_BLOCKSIZE];
    std::memcpy(copy, block, sizeof(copy));
    payload_t h = payload_open_sized(0, copy + 4, 8);
    payload_i32(h, lastin);
    payload_i32(h, dcout);
    // The filter's values stay within what the chips can produce.
    if (lastin < -(1 << 20) || lastin > (1 << 20) || dcout < -(1 << 20) || dcout > (1 << 20)) lastin = dcout = 0;
    u8 *area = copy + HEADER;
    for (const expchip_t &c : chips) {
        if (attached & c.bit) {
            if (copy[1] & c.bit) {
                payload_t p = payload_open_sized(0, area, AREA);
                c.state(p);
            } else if (c.chip->Reset) {
                c.chip->Reset();
            }
        }
        area += AREA;
    }
    return 0;
}
