// MMC3: eight bank registers behind a command byte, and the scanline counter that raises IRQs.
#pragma once
#include "types.hpp"

void mmc3_init(void (*sync)());  // 8 KB battery RAM, handler on $8000-$FFFF, power-on registers, then sync
void mmc3_write(u32 addr, u8 value);
void mmc3_line(int line, int cycles);
// Whether PPU address line 12 rose during the line hook's call for `line` (the CPU's $2006/$2007 edge, or
// the rendered line's fetches): the one place where chips that count those edges learn of them.
bool mmc3_a12rise(int line);
// prg[0..1], chr[0..7], command, mirror, sramenabled, irqlatch, irqcounter, irqenabled - 16 bytes; then sync.
void mmc3_state(int mode, u8 *data);
void mmc3_sync();  // the plain TxROM boards
// Sync helpers: each bank number is or_ | (and_ & the bank the registers select).
void mmc3_syncprg(int and_, int or_);   // four 8 KB windows, $E000 fixed to bank 63
void mmc3_syncchr(int and_, int or_);   // eight 1 KB slots of CHR ROM
void mmc3_syncvram(int and_, int or_);  // the same on CHR RAM
void mmc3_syncmirror();                 // $A000 bit 0: horizontal, else vertical
void mmc3_syncsram();                   // battery RAM bank 0 at $6000
// Battery RAM at $6000 for reading while writes there go to the board's handler (registers over the RAM).
void mmc3_syncsram_handler(writefunc_t write);
void mmc3_sramwrite(u32 addr, u8 value);  // stores into the RAM mapped at $6000-$7FFF, if any
int mmc3_getprgbank(int i);               // the 8 KB bank in window i (0-3, $8000-$E000)
int mmc3_getchrbank(int i);               // the 1 KB bank in PPU slot i (0-7)
void mmc3_reset(int hard);                // reset hook of the plain boards: mmc3_init(mmc3_sync)
