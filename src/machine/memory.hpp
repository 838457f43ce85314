// CPU (16 x 4 KB) and PPU (16 x 1 KB) page tables and the bank-switch operations boards use.
#pragma once
#include "types.hpp"

void mem_setread(int page, readfunc_t handler);
void mem_setreadptr(int page, u8 *pointer);
// Opcode and operand fetches of a page straight from `pointer`, its data reads left to the page's handler.
void mem_setopreadptr(int page, u8 *pointer);
void mem_setwrite(int page, writefunc_t handler);
void mem_setwriteptr(int page, u8 *pointer);
readfunc_t mem_getread(int page);
u8 *mem_getreadptr(int page);
writefunc_t mem_getwrite(int page);
u8 *mem_getwriteptr(int page);
void mem_unsetcpu4(int page);
void mem_unsetcpu8(int page);
// Bank numbers fold by the image's masks and never map past the end of an area.
void mem_setprg4(int page, int bank);
void mem_setprg8(int page, int bank);
void mem_setprg16(int page, int bank);
void mem_setprg32(int page, int bank);
void mem_setsram4(int page, int bank);
void mem_setsram8(int page, int bank);
void mem_setchr1(int page, int bank);
void mem_setchr2(int page, int bank);
void mem_setchr4(int page, int bank);
void mem_setchr8(int page, int bank);
void mem_setvram1(int page, int bank);
void mem_setvram2(int page, int bank);
void mem_setvram4(int page, int bank);
void mem_setvram8(int page, int bank);
void mem_setnt(int page, int bank);
