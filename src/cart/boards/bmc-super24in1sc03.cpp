// "BMC-Super24in1SC03": MMC3 multicart with bank size, PRG and CHR outer registers at $5FF0-$5FF2.
#include "cart/boards/boards.hpp"
#include "cart/chips/extreg.hpp"
#include "cart/chips/mmc3.hpp"
#include "cart/chips/payload.hpp"
#include "machine/nes.hpp"

static u8 banksize, prgbank, chrbank;

static void sync() {
    // In 8 KB banks: 0x1F spans 32 of them, or 256 KB. Only the low three bits of the size
    // register pick a mask.
    static const u8 masks[8] = {0x3F, 0x1F, 0x0F, 0x01, 0x03, 0, 0, 0};
    // prgbank counts 16 KB steps, hence the shift to 8 KB banks; chrbank below counts 8 KB steps
    // in 1 KB banks.
    mmc3_syncprg(masks[banksize & 7], prgbank << 1);
    if (banksize & 0x20)
        mmc3_syncvram(7, 0);
    else
        mmc3_syncchr(255, chrbank << 3);
    mmc3_syncmirror();
    mmc3_syncsram();
}

static void write(u32 addr, u8 value) {
    switch (addr & 0xFFFF) {
        case 0x5FF0:
            banksize = value;
            break;
        case 0x5FF1:
            prgbank = value;
            break;
        case 0x5FF2:
            chrbank = value;
            break;
        default:
            // Other addresses change no register, so the banks need no new sync.
            return;
    }
    sync();
}

static void reset(int) {
    // Cleared before sync is handed to mmc3_init, because sync reads all three.
    banksize = prgbank = chrbank = 0;
    nes_setvramsize(1);
    extreg_install(write, nullptr);
    mmc3_init(sync);
}

static void state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    payload_u8(p, banksize);
    payload_u8(p, prgbank);
    payload_u8(p, chrbank);
    // The MMC3's part follows the three bytes above, so adding or reordering fields breaks
    // existing states.
    mmc3_state(mode, data + p.pos);
}

// Sizes in KB: PRG, CHR ROM, battery RAM, work RAM, CHR RAM, nametable RAM.
const unif_board_t mapper_bmc_super24in1sc03 = {
    {-1, reset, nullptr, mmc3_line, state}, "BMC-Super24in1SC03", 1024, 1024, 0, 0, 8, 0};
