#include "cart/chips/sachen_tca01.hpp"

#include "machine/memory.hpp"
#include "machine/nes.hpp"

static readfunc_t machine_read4;

static u8 read(u32 addr) {
    if (addr < 0x4020) return machine_read4 ? machine_read4(addr) : 0;
    if (!(addr & 0x100)) return 0xFF;
    return static_cast<u8>(((~addr) & 0x3F) | (nes->cpu.x & 0xC0));
}

void sachen_tca01_init(int) {
    if (mem_getread(4) != read) machine_read4 = mem_getread(4);
    mem_setread(4, read);
    mem_setread(5, read);
    mem_setprg32(8, 0);
    mem_setchr8(0, 0);
}
