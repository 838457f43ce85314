// One line of assembly for the tracer. Bytes are peeked, never read: looking at code that lies over
// registers must not change the machine.
#include "cpu/dead6502_disasm.hpp"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "cpu/dead6502.hpp"

// Turns the bytes at an address into one line of text and tells the caller where the next line
// starts. The two arrays, indexed by opcode, hold what that takes: the mnemonic as printed and the
// addressing mode. They are filled on first use and only read afterwards. The mode then decides
// how many operand bytes are peeked, how they are printed and how far the address moves. A listing
// is made by passing the returned address back in.
struct disasmtables_t {
    std::array<std::array<char, 5>, 256> opcodes;
    std::array<u8, 256> addrtable;
};

// Built from the CPU's own opcode table so the two can never disagree. Undocumented opcodes carry a
// leading "*", as common tracers mark them.
static const disasmtables_t &tables() {
    // A function-local static: the lambda runs on the first call only, so later lines cost two
    // array lookups.
    static const disasmtables_t t = [] {
        disasmtables_t r{};
        for (int op = 0; op < 256; op++) {
            const dead6502_opinfo_t &info = dead6502_opinfo(static_cast<u8>(op));
            char *name = r.opcodes[op].data();
            if (info.undocumented) *name++ = '*';
            // A three-letter mnemonic and its terminator make four bytes; with the star in front
            // they fill the five of an entry exactly.
            std::memcpy(name, info.mnemonic, 4);
            r.addrtable[op] = info.mode;
        }
        return r;
    }();
    return t;
}

u16 dead6502_disassembleopcode(char *text, u32 address) {
    constexpr size_t size = 32;
    address &= 0xFFFF;
    const u8 opcode = dead6502_peek(address);
    const char *name = tables().opcodes[opcode].data();
    const u8 mode = tables().addrtable[opcode];
    // The range test relies on the numbering of the modes: from MODE_ABS to MODE_ZPY, only
    // MODE_ACC has no operand byte. The mask wraps an operand of an opcode at $FFFF round to
    // $0000.
    const u8 b1 =
        (mode >= MODE_ABS && mode <= MODE_ZPY && mode != MODE_ACC) ? dead6502_peek((address + 1) & 0xFFFF) : 0;
    const bool word = mode == MODE_ABS || mode == MODE_ABX || mode == MODE_ABY || mode == MODE_IND;
    // Low byte first: operand bytes 34 12 give $1234.
    const u16 w = word ? static_cast<u16>(b1 | dead6502_peek((address + 2) & 0xFFFF) << 8) : 0;
    // Stays 1 for an opcode shown as data, so its operand bytes are decoded next as lines of their
    // own.
    u32 length = 1;
    switch (mode) {
        case MODE_NONE:
            std::snprintf(text, size, ".u8 $%02x", opcode);
            break;
        case MODE_IMP:
            std::snprintf(text, size, "%s", name);
            break;
        case MODE_ABS:
        case MODE_ABX:
        case MODE_ABY: {
            // An absolute operand below $0100 is not what an assembler emits: show the byte as data.
            if (w < 0x100) {
                std::snprintf(text, size, ".u8 $%02x", opcode);
                break;
            }
            const char *suffix = mode == MODE_ABX ? ",x" : mode == MODE_ABY ? ",y" : "";
            std::snprintf(text, size, "%s $%04x%s", name, w, suffix);
            length = 3;
            break;
        }
        case MODE_ACC:
            std::snprintf(text, size, "%s a", name);
            break;
        case MODE_IMM:
            std::snprintf(text, size, "%s #$%02x", name, b1);
            length = 2;
            break;
        case MODE_INX:
            std::snprintf(text, size, "%s ($%02x,x)", name, b1);
            length = 2;
            break;
        case MODE_INY:
            std::snprintf(text, size, "%s ($%02x),y", name, b1);
            length = 2;
            break;
        case MODE_IND:
            std::snprintf(text, size, "%s ($%04X)", name, w);
            length = 3;
            break;
        case MODE_REL:
            // The offset is signed and counts from the next instruction: at $8000, operand $FB is
            // -5 and gives $7FFD.
            std::snprintf(text, size, "%s $%04x", name, (address + 2 + static_cast<i8>(b1)) & 0xFFFF);
            length = 2;
            break;
        case MODE_ZPG:
            std::snprintf(text, size, "%s $%02x", name, b1);
            length = 2;
            break;
        case MODE_ZPX:
            std::snprintf(text, size, "%s $%02x,x", name, b1);
            length = 2;
            break;
        case MODE_ZPY:
            std::snprintf(text, size, "%s $%02x,y", name, b1);
            length = 2;
            break;
        default:
            std::snprintf(text, size, "disassembler bug");
            break;
    }
    for (char *c = text; *c; c++) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    // Wraps at the top of memory: a two-byte instruction at $FFFF is followed by $0001.
    return static_cast<u16>((address + length) & 0xFFFF);
}
