/*
 * Keeps the registers as written and derives the PRG, CHR and nametable mappings from them. A
 * bank, nametable or mirroring write remaps just the part it affects, while a bank mode write,
 * init and the state hook redo all three. The multiplier is separate and never touches the
 * mapping. The interrupt counter moves only in the line hook, which turns one call into a run of
 * ticks.
 */
#include "cart/chips/mapper90.hpp"

#include <cassert>
#include <initializer_list>

#include "cart/chips/payload.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "ppu/ppu.hpp"
#include "shell/log.hpp"

constexpr int payload_bytes = 35;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 prg[4], chrlo[8], chrhi[8], nt[4], mirror, bankmode, mul[2], onebyte, chrcontrol;
static u8 irqenabled, irqmode, irqxor, irqlo, irqhi;
static int revision;
static bool warned;  // the unsupported IRQ mode is reported once per image

// Bank numbers of mode 3 and 7 are wired in reverse, bit 0 to bit 6.
static int reverse7(int b) {
    // 0x06 has bits 1 and 2 set, which become bits 5 and 4, giving 0x30. Bits from 7 up pass
    // through unchanged, so the fixed bank 255 is still 255 after reversal.
    int r = 0;
    for (int i = 0; i < 7; i++)
        if (b & (1 << i)) r |= 1 << (6 - i);
    return (b & ~0x7F) | r;
}

static void syncprg() {
    const int mode = bankmode & 7;
    // Mode bit 2 decides whether the top window follows prg[3] or stays at bank 255. The $6000
    // window uses prg[3] in either case.
    const int last = (mode & 4) ? prg[3] : 255;
    const int l = prg[3];
    auto bank = [&](int b) { return (mode & 3) == 3 ? reverse7(b) : b; };
    switch (mode & 3) {
        case 0:
            // Picks the last 8 KB of 32 KB bank prg[3]: with 2 that bank covers 8 KB banks 8 to
            // 11, and 11 appears at $6000.
            mem_setprg8(6, l * 4 + 3);
            mem_setprg32(8, last);
            break;
        case 1:
            mem_setprg8(6, l * 2 + 1);
            mem_setprg16(8, prg[1]);
            mem_setprg16(12, last);
            break;
        // Modes 2 and 3 share this layout and differ only in whether bank() reverses the number.
        default:
            mem_setprg8(6, bank(l));
            for (int i = 0; i < 3; i++) mem_setprg8(8 + 2 * i, bank(prg[i]));
            mem_setprg8(14, bank(last));
            break;
    }
}

// The high byte comes from the register's own chrhi or, with bit 5 clear, from the low five bits
// of chrcontrol shared by all eight. Shared bits of 3 and a chrlo of 0x10 give 3 * 256 + 16 = 784.
static int chrbank(int k) { return ((chrcontrol & 0x20) ? chrhi[k] : (chrcontrol & 0x1F)) * 256 + chrlo[k]; }

static void syncchr() {
    switch (bankmode & 0x18) {
        case 0x00:
            mem_setchr8(0, chrbank(0));
            break;
        case 0x08:
            // With windows larger than 1 KB, only the first register of each group counts, here 0
            // and 4. The number is in units of the window size.
            mem_setchr4(0, chrbank(0));
            mem_setchr4(4, chrbank(4));
            break;
        case 0x10:
            for (int k = 0; k < 8; k += 2) mem_setchr2(k, chrbank(k));
            break;
        default:
            for (int k = 0; k < 8; k++) mem_setchr1(k, chrbank(k));
            break;
    }
}

static void syncnt() {
    // Needs both revision 1 and mode bit 5. The early return then keeps the mirroring register
    // from overriding the four nametables.
    if (revision == 1 && (bankmode & 0x20)) {
        for (int i = 0; i < 4; i++) {
            if (bankmode & 0x40)
                ppu_setnt(i, nt[i] & 1);
            else
                ppu_setnt_chr(i, nt[i] & 1);
        }
        return;
    }
    static constexpr int codes[4] = {MIRROR_VERTICAL, MIRROR_HORIZONTAL, MIRROR_SINGLE_LOWER, MIRROR_SINGLE_UPPER};
    ppu_setmirroring(codes[mirror & 3]);
}

static void sync() {
    syncprg();
    syncchr();
    syncnt();
}

// The product is formed at read time, so the factors may be written in either order. 200 * 100 is
// 20000, or 0x4E20: 0x20 reads back at $5800 and 0x4E at $5801.
static u8 read5(u32 addr) {
    switch (addr & 0x803) {
        case 0x800:
            return static_cast<u8>(mul[0] * mul[1]);
        case 0x801:
            return static_cast<u8>((mul[0] * mul[1]) >> 8);
        case 0x803:
            return onebyte;
    }
    return 0;
}

static void write5(u32 addr, u8 value) {
    switch (addr & 0x803) {
        case 0x800:
            mul[0] = value;
            break;
        case 0x801:
            mul[1] = value;
            break;
        case 0x803:
            onebyte = value;
            break;
    }
}

static void write(u32 addr, u8 value) {
    switch (addr & 0xF000) {
        case 0x8000:
            prg[addr & 3] = value;
            syncprg();
            break;
        case 0x9000:
            chrlo[addr & 7] = value;
            syncchr();
            break;
        case 0xA000:
            chrhi[addr & 7] = value;
            syncchr();
            break;
        case 0xB000:
            nt[addr & 3] = value;
            syncnt();
            break;
        case 0xC000:
            switch (addr & 7) {
                case 1:
                    irqmode = value;
                    break;
                case 2:
                    irqenabled = 0;
                    break;
                case 3:
                    irqenabled = 1;
                    break;
                case 4:
                    // The XOR is applied as the byte arrives, so a later change of irqxor does not
                    // alter a count already stored.
                    irqlo = value ^ irqxor;
                    break;
                case 5:
                    irqhi = value ^ irqxor;
                    break;
                case 6:
                    irqxor = value;
                    break;
            }
            break;
        case 0xD000:
            switch (addr & 3) {
                case 0:
                    bankmode = value;
                    // This byte holds the PRG layout, the CHR window size and the nametable
                    // source, so all three are mapped again.
                    sync();
                    break;
                case 1:
                    mirror = value;
                    syncnt();
                    break;
                case 2:
                    syncnt();
                    break;
                default:
                    chrcontrol = value;
                    syncchr();
                    break;
            }
            break;
    }
}

void mapper90_init(int rev) {
    // Must be set before sync, which reads it for the nametables. It is not in the payload, so a
    // state load relies on the value given here.
    revision = rev;
    warned = false;
    mem_setread(5, read5);
    mem_setwrite(5, write5);
    for (int page = 8; page < 16; page++) mem_setwrite(page, write);
    for (u8 *a : {prg, nt}) a[0] = a[1] = a[2] = a[3] = 0;
    for (int i = 0; i < 8; i++) chrlo[i] = chrhi[i] = 0;
    mirror = bankmode = mul[0] = mul[1] = onebyte = chrcontrol = 0;
    irqenabled = irqmode = irqxor = irqlo = irqhi = 0;
    sync();
}

// irqlo is a prescaler of 3 or 8 bits and irqhi the counter it steps; the IRQ comes as irqhi
// wraps. Counting down with the 3-bit mask from irqlo 2 and irqhi 1, tick 3 takes irqhi to 0 and
// tick 11 raises the IRQ. If both direction bits are set, down wins; with neither, nothing moves.
static void tick() {
    const u8 mask = (irqmode & 4) ? 7 : 0xFF;
    if (irqmode & 0x80) {
        irqlo--;
        if ((irqlo & mask) == mask) {
            if (irqhi == 0) dead6502_irq();
            irqhi--;
        }
    } else if (irqmode & 0x40) {
        irqlo++;
        if ((irqlo & mask) == 0) {
            if (irqhi == 255) dead6502_irq();
            irqhi++;
        }
    }
}

void mapper90_line(int, int cycles) {
    if (!irqenabled) return;
    int ticks;
    switch (irqmode & 3) {
        case 0:
            // Integer division: 341 cycles give 113 ticks.
            ticks = cycles / 3;
            break;
        case 1:
            // Eight ticks match the 3-bit prescaler, so irqhi then moves one step per call. With
            // either rendering bit off, the count stands still.
            ticks = (nes->control1 & 0x18) == 0x18 ? 8 : 0;
            break;
        default:
            if (!warned) log_message("unsupported irq mode\n");
            warned = true;
            return;
    }
    for (int i = 0; i < ticks; i++) tick();
}

void mapper90_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    for (u8 &b : prg) payload_u8(p, b);
    for (u8 &b : chrlo) payload_u8(p, b);
    for (u8 &b : chrhi) payload_u8(p, b);
    for (u8 &b : nt) payload_u8(p, b);
    for (u8 *b :
         {&mirror, &bankmode, &mul[0], &mul[1], &onebyte, &chrcontrol, &irqenabled, &irqmode, &irqxor, &irqlo, &irqhi})
        payload_u8(p, *b);
    assert(p.pos == payload_bytes);
    sync();
}
