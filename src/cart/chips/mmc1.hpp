// MMC1: five-write serial registers (control, CHR 0, CHR 1, PRG) and the helpers boards build their sync from.
#pragma once
#include "types.hpp"

void mmc1_init(void (*sync)());  // handler on $8000-$FFFF, power-on registers, then sync
void mmc1_write(u32 addr, u8 value);
void mmc1_state(int mode, u8 *data);  // regs[0..3], latch, latchpos, lastreg - 7 bytes; then sync
void mmc1_sync();                     // the plain SxROM boards
void mmc1_syncprg(int and_, int or_);
void mmc1_syncchr(int and_, int or_);
void mmc1_syncvram(int and_, int or_);
void mmc1_syncmirror();
void mmc1_syncsram();
int mmc1_getlowprg();
int mmc1_gethighprg();
int mmc1_getlowchr();
int mmc1_gethighchr();
void mmc1_reset(int hard);  // reset hook of the plain boards: mmc1_init(mmc1_sync)
