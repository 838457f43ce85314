// Namco 106/163: eight CHR banks and four nametable banks from CHR ROM or console RAM, three 8 KB PRG banks,
// a 15-bit IRQ counter at $5000-$5FFF, and the sound chip's RAM behind ports at $4800 and $F800.
#pragma once
#include "types.hpp"

void namco_106_init();  // 8 KB battery RAM and CHR RAM, handlers, power-on registers, then the mapping
void namco_106_write(u32 addr, u8 value);
void namco_106_line(int line, int cycles);
void namco_106_advance(int cpucycles);  // counts the IRQ counter up by CPU cycles
// chr[0..7], nt[0..3], prg[0..3], irqenabled, irqcounter low and high byte, then the sound address port
// and the 128 bytes of sound RAM - 148 bytes; then the mapping
void namco_106_state(int mode, u8 *data);
void namco_106_reset(int hard);  // reset hook: namco_106_init
