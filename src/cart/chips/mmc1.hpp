// MMC1: five-write serial registers (control, CHR 0, CHR 1, PRG) and the helpers boards build their sync from.
#pragma once
#include "types.hpp"

void mmc1_init(void (*sync)());  // handler on $8000-$FFFF, power-on registers, then sync
void mmc1_write(u32 addr, u8 value);
void mmc1_state(int mode, u8 *data);  // regs[0..3], latch, latchpos, lastreg - 7 bytes; then sync
void mmc1_sync();                     // the plain SxROM boards
// Sync helpers: each bank number is or_ | (and_ & the bank the registers select).
void mmc1_syncprg(int and_, int or_);   // 16 KB at $8000 and $C000
void mmc1_syncchr(int and_, int or_);   // 4 KB of CHR ROM at $0000 and $1000
void mmc1_syncvram(int and_, int or_);  // the same on CHR RAM
void mmc1_syncmirror();                 // control bits 0-1: one-screen low/high, vertical, horizontal
void mmc1_syncsram();                   // battery RAM bank 0 at $6000 unless PRG bit 4 disables it
int mmc1_getlowprg();                   // 16 KB bank at $8000
int mmc1_gethighprg();                  // 16 KB bank at $C000
int mmc1_getlowchr();                   // 4 KB bank at $0000
int mmc1_gethighchr();                  // 4 KB bank at $1000
void mmc1_reset(int hard);              // reset hook of the plain boards: mmc1_init(mmc1_sync)
