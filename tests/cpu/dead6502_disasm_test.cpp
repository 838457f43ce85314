// Disassembler lines and lengths for each addressing mode and the special cases.
#include "cpu/dead6502_disasm.hpp"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "cpu/dead6502.hpp"

namespace {

// Checks the disassembler against a table of encoded instructions. Each row's bytes are placed in
// a zeroed 64 KB memory that the CPU context maps, then the printed text and the address of the
// following instruction are compared with the row.
struct disasmcase_t {
    u16 address;
    std::vector<u8> bytes;
    const char *text;
    u16 next;
};

// Branch targets count from the next instruction: $C002 plus $FE (-2) gives $C000. An absolute
// operand below $0100 is expected as a single data byte, so only one address is consumed.
const disasmcase_t disasmcases[] = {
    {0xC000, {0xA9, 0x10}, "LDA #$10", 0xC002},
    {0xC000, {0xD0, 0xFE}, "BNE $C000", 0xC002},
    {0xC000, {0x10, 0x7F}, "BPL $C081", 0xC002},
    {0xC000, {0xAD, 0x34, 0x00}, ".U8 $AD", 0xC001},
    {0xC000, {0xBD, 0xFF, 0x00}, ".U8 $BD", 0xC001},
    {0xC000, {0xAD, 0x00, 0x01}, "LDA $0100", 0xC003},
    {0xC000, {0xFF}, ".U8 $FF", 0xC001},
    {0xC000, {0xF4, 0x12}, "*NOP $12,X", 0xC002},
    {0xC000, {0xFC, 0x34, 0x12}, "*NOP $1234,X", 0xC003},
    {0xC000, {0xB3, 0x20}, "*LAX ($20),Y", 0xC002},
    {0xC000, {0xEB, 0x01}, "*SBC #$01", 0xC002},
    {0xC000, {0x02}, "*JAM", 0xC001},
    {0xC000, {0x6C, 0xFF, 0x10}, "JMP ($10FF)", 0xC003},
    {0xC000, {0x6C, 0xab, 0xcd}, "JMP ($CDAB)", 0xC003},
    {0xC000, {0xEA}, "NOP", 0xC001},
    {0xC000, {0x0A}, "ASL A", 0xC001},
    {0xC000, {0xA1, 0x20}, "LDA ($20,X)", 0xC002},
    {0xC000, {0xB1, 0x20}, "LDA ($20),Y", 0xC002},
    {0xC000, {0xA5, 0xfe}, "LDA $FE", 0xC002},
    {0xC000, {0xB5, 0x01}, "LDA $01,X", 0xC002},
    {0xC000, {0xB6, 0x01}, "LDX $01,Y", 0xC002},
    {0xC000, {0x9D, 0x00, 0x20}, "STA $2000,X", 0xC003},
    {0xC000, {0x99, 0xef, 0xbe}, "STA $BEEF,Y", 0xC003},
    {0xFFFE, {0xA9, 0x01}, "LDA #$01", 0x0000},
};

// GoogleTest finds this by argument type, so it must stay in the struct's namespace.
void PrintTo(const disasmcase_t &c, std::ostream *os) { *os << c.text; }

class disasm : public ::testing::TestWithParam<disasmcase_t> {};

TEST_P(disasm, line_and_length) {
    const disasmcase_t &c = GetParam();
    static std::array<u8, 0x10000> mem;
    static dead6502data_t ctx;
    // The memory is static, so bytes from the previous case must be cleared.
    mem.fill(0);
    for (int page = 0; page < 16; page++) {
        // Pages 0 and 1 share the same memory, so a case placed at $1000-$1FFF would not read back
        // its own bytes.
        ctx.readpages[page] = mem.data() + (page < 2 ? 0 : page * 4096);
        ctx.opreadpages[page] = ctx.readpages[page];
    }
    dead6502_setdata(&ctx);
    for (size_t i = 0; i < c.bytes.size(); i++) mem[(c.address + i) & 0xFFFF] = c.bytes[i];
    char text[32];
    EXPECT_EQ(dead6502_disassembleopcode(text, c.address), c.next);
    EXPECT_STREQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(cases, disasm, ::testing::ValuesIn(disasmcases));

}  // namespace
