// nestest in automation mode against the whole reference trace, undocumented opcodes included.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "test_support.hpp"

namespace {

void noreset(int) {}
const mapper_t testboard = {0, noreset, nullptr, nullptr, nullptr};

struct traceline_t {
    unsigned pc, a, x, y, p, sp;
    long cyc;
};

bool parse(const std::string &line, traceline_t *t) {
    if (line.size() < 20 || std::sscanf(line.c_str(), "%4X", &t->pc) != 1) return false;
    const size_t regs = line.find("A:");
    const size_t cyc = line.find("CYC:");
    if (regs == std::string::npos || cyc == std::string::npos) return false;
    return std::sscanf(line.c_str() + regs, "A:%2X X:%2X Y:%2X P:%2X SP:%2X", &t->a, &t->x, &t->y, &t->p, &t->sp) ==
               5 &&
           std::sscanf(line.c_str() + cyc, "CYC:%ld", &t->cyc) == 1;
}

TEST(nestest, matches_the_whole_reference_trace) {
    const std::string image = read_file(shared_path("roms/nes/nestest.nes"));
    const std::string log = read_file(shared_path("roms/nes/nestest.log"));
    ASSERT_GE(image.size(), 16u + 16384u);
    ASSERT_FALSE(log.empty());
    ASSERT_EQ(image.compare(0, 4, "NES\x1a"), 0);
    ASSERT_EQ(image[4], 1);  // one 16 KB PRG bank

    std::vector<u8> prg(image.begin() + 16, image.begin() + 16 + 16384);
    rom_t rom{};
    attach_prg(rom, prg, &testboard);
    mem_setprg16(8, 0);
    mem_setprg16(12, 0);
    dead6502data_t *cpu = &nes->cpu;
    cpu->pc = 0xC000;
    cpu->s = 0xFD;

    std::istringstream lines(log);
    std::string line;
    long cycles = 7;  // the reference starts after the 7-cycle reset sequence
    int number = 0;
    while (std::getline(lines, line)) {
        number++;
        traceline_t t{};
        ASSERT_TRUE(parse(line, &t)) << "line " << number << ": " << line;
        // B is not a register bit: PLP and RTI keep it from the pulled byte here, the reference
        // trace drops it; nothing a program can observe depends on it (PHP and BRK push it set,
        // interrupt entries push it clear).
        char got[96];
        std::snprintf(got, sizeof(got), "%04X A:%02X X:%02X Y:%02X P:%02X SP:%02X CYC:%ld", cpu->pc, cpu->a, cpu->x,
                      cpu->y, cpu->p, cpu->s, cycles);
        const bool same = cpu->pc == t.pc && cpu->a == t.a && cpu->x == t.x && cpu->y == t.y &&
                          ((cpu->p ^ t.p) & ~0x10u) == 0 && cpu->s == t.sp && cycles == t.cyc;
        ASSERT_TRUE(same) << "first difference at line " << number << "\n  expected: " << line
                          << "\n  got:      " << got;
        const u32 n = dead6502_step();
        ASSERT_EQ(n & DEAD6502_BADOPCODE, 0u) << "line " << number;
        cycles += n;
    }
    EXPECT_EQ(number, 8991);
    // Both result bytes: 0 when every official and undocumented test passed.
    EXPECT_EQ(dead6502_read(2), 0);
    EXPECT_EQ(dead6502_read(3), 0);
    nes_unload();
}

}  // namespace
