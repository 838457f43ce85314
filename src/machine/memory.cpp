// Placeholder page-table operations until the machine core lands.
#include "machine/memory.hpp"

void mem_setread(int, readfunc_t) {}
void mem_setreadptr(int, u8 *) {}
void mem_setwrite(int, writefunc_t) {}
void mem_setwriteptr(int, u8 *) {}
readfunc_t mem_getread(int) { return nullptr; }
u8 *mem_getreadptr(int) { return nullptr; }
writefunc_t mem_getwrite(int) { return nullptr; }
u8 *mem_getwriteptr(int) { return nullptr; }
void mem_unsetcpu4(int) {}
void mem_unsetcpu8(int) {}
void mem_setprg4(int, int) {}
void mem_setprg8(int, int) {}
void mem_setprg16(int, int) {}
void mem_setprg32(int, int) {}
void mem_setsram4(int, int) {}
void mem_setsram8(int, int) {}
void mem_setchr1(int, int) {}
void mem_setchr2(int, int) {}
void mem_setchr4(int, int) {}
void mem_setchr8(int, int) {}
void mem_setvram1(int, int) {}
void mem_setvram2(int, int) {}
void mem_setvram4(int, int) {}
void mem_setvram8(int, int) {}
void mem_setnt(int, int) {}
