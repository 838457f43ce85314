// Placeholder until the disassembler lands.
#include "cpu/dead6502_disasm.hpp"

u16 dead6502_disassembleopcode(char *text, u32 address) {
    text[0] = 0;
    return static_cast<u16>(address + 1);
}
