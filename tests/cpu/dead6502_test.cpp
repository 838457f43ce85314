// The 6502 core on a flat bus: tiny programs for the rules that are easy to get wrong.
#include "cpu/dead6502.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// 2 KB work RAM behind pages 0 and 1 (mirrored), flat memory above; page 8 ($8000-$8FFF) has a
// read pointer but its writes go to a handler that records them.
struct bus_t {
    dead6502data_t ctx{};
    std::array<u8, 0x10000> mem{};
    std::vector<std::pair<u32, u8>> writes;
};
bus_t *bus;

void record_write(u32 addr, u8 value) { bus->writes.emplace_back(addr, value); }

void bus_init(bus_t &b) {
    bus = &b;
    dead6502_init();
    for (int page = 0; page < 16; page++) {
        u8 *p = page < 2 ? b.mem.data() : b.mem.data() + page * 4096;
        b.ctx.opreadpages[page] = p;
        b.ctx.readpages[page] = p;
        b.ctx.writepages[page] = p;
    }
    b.ctx.writepages[8] = nullptr;
    b.ctx.writefuncs[8] = record_write;
    dead6502_setdata(&b.ctx);
}

void poke(bus_t &b, u32 addr, std::initializer_list<u8> bytes) {
    for (u8 v : bytes) {
        u32 a = addr++ & 0xFFFF;
        b.mem[a < 0x2000 ? (a & 0x7FF) : a] = v;
    }
}

u8 peek(bus_t &b, u32 addr) { return b.mem[addr < 0x2000 ? (addr & 0x7FF) : addr]; }

struct cpucase_t {
    const char *name;
    u16 org;
    std::vector<u8> code;
    std::function<void(bus_t &)> setup;  // registers and memory before the first step
    int steps;
    int cycles;  // total of the steps
    std::function<void(bus_t &)> check;
};

const cpucase_t cpucases[] = {
    {"jmp_indirect_page_wrap",
     0x9000,
     {0x6C, 0xFF, 0x30},
     [](bus_t &b) {
         poke(b, 0x30FF, {0x34});
         poke(b, 0x3000, {0x12});
         poke(b, 0x3100, {0x99});
     },
     1,
     5,
     [](bus_t &b) { EXPECT_EQ(b.ctx.pc, 0x1234); }},
    {"jmp_indirect_in_ram_mirror",
     0x9000,
     {0x6C, 0xFF, 0x10},
     [](bus_t &b) {
         poke(b, 0x00FF, {0x78});
         poke(b, 0x0000, {0x56});
         poke(b, 0x0100, {0x99});
     },
     1,
     5,
     [](bus_t &b) { EXPECT_EQ(b.ctx.pc, 0x5678); }},
    {"lda_abx_page_cross_costs_one",
     0x9000,
     {0xBD, 0xFF, 0x32},
     [](bus_t &b) {
         b.ctx.x = 1;
         poke(b, 0x3300, {0x80});
     },
     1,
     5,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.a, 0x80);
         EXPECT_EQ(b.ctx.p & 0x82, 0x80);
     }},
    {"lda_abx_same_page",
     0x9000,
     {0xBD, 0x00, 0x32},
     [](bus_t &b) {
         b.ctx.x = 1;
         poke(b, 0x3201, {0x00});
     },
     1,
     4,
     [](bus_t &b) { EXPECT_EQ(b.ctx.p & 0x82, 0x02); }},
    {"lda_aby_page_cross", 0x9000, {0xB9, 0xF0, 0x32}, [](bus_t &b) { b.ctx.y = 0x20; }, 1, 5, nullptr},
    {"sta_abx_cross_no_penalty",
     0x9000,
     {0x9D, 0xFF, 0x32},
     [](bus_t &b) {
         b.ctx.x = 1;
         b.ctx.a = 7;
     },
     1,
     5,
     [](bus_t &b) { EXPECT_EQ(peek(b, 0x3300), 7); }},
    {"sta_abx_no_cross_same_cost", 0x9000, {0x9D, 0x00, 0x32}, [](bus_t &b) { b.ctx.x = 1; }, 1, 5, nullptr},
    {"inc_abx_cross_no_penalty",
     0x9000,
     {0xFE, 0xFF, 0x32},
     [](bus_t &b) { b.ctx.x = 1; },
     1,
     7,
     [](bus_t &b) { EXPECT_EQ(peek(b, 0x3300), 1); }},
    {"bne_taken_across_page", 0x80FD, {0xD0, 0x01}, nullptr, 1, 4, [](bus_t &b) { EXPECT_EQ(b.ctx.pc, 0x8100); }},
    {"bne_taken_same_page", 0x8000, {0xD0, 0x10}, nullptr, 1, 3, [](bus_t &b) { EXPECT_EQ(b.ctx.pc, 0x8012); }},
    {"bne_taken_backwards_across_page",
     0x8100,
     {0xD0, 0xF0},
     nullptr,
     1,
     4,
     [](bus_t &b) { EXPECT_EQ(b.ctx.pc, 0x80F2); }},
    {"beq_not_taken", 0x8000, {0xF0, 0x10}, nullptr, 1, 2, [](bus_t &b) { EXPECT_EQ(b.ctx.pc, 0x8002); }},
    {"lda_iny_pointer_wraps_in_zero_page",
     0x9000,
     {0xB1, 0xFF},
     [](bus_t &b) {
         poke(b, 0x00FF, {0x00});
         poke(b, 0x0000, {0x30});
         poke(b, 0x0100, {0x40});
         poke(b, 0x3000, {0x5A});
         poke(b, 0x4000, {0xEE});
     },
     1,
     5,
     [](bus_t &b) { EXPECT_EQ(b.ctx.a, 0x5A); }},
    {"lda_iny_page_cross",
     0x9000,
     {0xB1, 0x10},
     [](bus_t &b) {
         poke(b, 0x0010, {0xF0, 0x30});
         b.ctx.y = 0x20;
         poke(b, 0x3110, {0x44});
     },
     1,
     6,
     [](bus_t &b) { EXPECT_EQ(b.ctx.a, 0x44); }},
    {"sta_iny_cross_no_penalty",
     0x9000,
     {0x91, 0x10},
     [](bus_t &b) {
         poke(b, 0x0010, {0xF0, 0x30});
         b.ctx.y = 0x20;
     },
     1,
     6,
     nullptr},
    {"lda_inx_pointer_wraps",
     0x9000,
     {0xA1, 0xFE},
     [](bus_t &b) {
         b.ctx.x = 1;
         poke(b, 0x00FF, {0x00});
         poke(b, 0x0000, {0x31});
         poke(b, 0x3100, {0x77});
     },
     1,
     6,
     [](bus_t &b) { EXPECT_EQ(b.ctx.a, 0x77); }},
    {"lda_zpx_wraps",
     0x9000,
     {0xB5, 0xF0},
     [](bus_t &b) {
         b.ctx.x = 0x20;
         poke(b, 0x0010, {0x66});
     },
     1,
     4,
     [](bus_t &b) { EXPECT_EQ(b.ctx.a, 0x66); }},
    {"adc_ignores_decimal",
     0x9000,
     {0xF8, 0x69, 0x01},
     [](bus_t &b) { b.ctx.a = 0x09; },
     2,
     4,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.a, 0x0A);
         EXPECT_TRUE(b.ctx.p & 0x08);
     }},
    {"adc_overflow_and_carry",
     0x9000,
     {0x69, 0x80},
     [](bus_t &b) { b.ctx.a = 0x80; },
     1,
     2,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.a, 0x00);
         EXPECT_EQ(b.ctx.p & 0xC3, 0x43);
     }},
    {"sbc_borrow",
     0x9000,
     {0x38, 0xE9, 0x01},
     [](bus_t &b) { b.ctx.a = 0x00; },
     2,
     4,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.a, 0xFF);
         EXPECT_EQ(b.ctx.p & 0xC3, 0x80);
     }},
    {"brk_pushes_pc_plus_two_with_b",
     0xC000,
     {0x00, 0xEA},
     [](bus_t &b) {
         b.ctx.p = 0x20;
         poke(b, 0xFFFE, {0x00, 0xE0});
     },
     1,
     7,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.pc, 0xE000);
         EXPECT_EQ(b.ctx.s, 0xFC);
         EXPECT_EQ(peek(b, 0x1FF), 0xC0);
         EXPECT_EQ(peek(b, 0x1FE), 0x02);
         EXPECT_EQ(peek(b, 0x1FD), 0x30);
         EXPECT_EQ(b.ctx.p, 0x34);  // B stays set, I set
     }},
    {"php_sets_b_plp_takes_it",
     0x9000,
     {0x08, 0x28},
     [](bus_t &b) { b.ctx.p = 0x20; },
     2,
     7,
     [](bus_t &b) {
         EXPECT_EQ(peek(b, 0x1FF), 0x30);
         EXPECT_EQ(b.ctx.p, 0x30);
         EXPECT_EQ(b.ctx.s, 0xFF);
     }},
    {"plp_forces_bit5",
     0x9000,
     {0x28},
     [](bus_t &b) {
         b.ctx.s = 0xFE;
         poke(b, 0x1FF, {0xC3});
     },
     1,
     4,
     [](bus_t &b) { EXPECT_EQ(b.ctx.p, 0xE3); }},
    {"rti_pulls_p_then_pc",
     0x9000,
     {0x40},
     [](bus_t &b) {
         b.ctx.s = 0xFC;
         poke(b, 0x1FD, {0x01, 0x34, 0x12});
     },
     1,
     6,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.p, 0x21);
         EXPECT_EQ(b.ctx.pc, 0x1234);
         EXPECT_EQ(b.ctx.s, 0xFF);
     }},
    {"jsr_pushes_last_byte_rts_adds_one",
     0x9000,
     {0x20, 0x00, 0xA0},
     [](bus_t &b) { poke(b, 0xA000, {0x60}); },
     2,
     12,
     [](bus_t &b) {
         EXPECT_EQ(peek(b, 0x1FF), 0x90);
         EXPECT_EQ(peek(b, 0x1FE), 0x02);
         EXPECT_EQ(b.ctx.pc, 0x9003);
     }},
    {"bit_sets_n_v_z",
     0x9000,
     {0x24, 0x10},
     [](bus_t &b) {
         b.ctx.a = 0x01;
         poke(b, 0x10, {0xC0});
     },
     1,
     3,
     [](bus_t &b) { EXPECT_EQ(b.ctx.p & 0xC2, 0xC2); }},
    {"cmp_sets_carry_when_greater_or_equal",
     0x9000,
     {0xC9, 0x10},
     [](bus_t &b) { b.ctx.a = 0x10; },
     1,
     2,
     [](bus_t &b) { EXPECT_EQ(b.ctx.p & 0x83, 0x03); }},
    {"ror_accumulator_through_carry",
     0x9000,
     {0x38, 0x6A},
     [](bus_t &b) { b.ctx.a = 0x01; },
     2,
     4,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.a, 0x80);
         EXPECT_EQ(b.ctx.p & 0x83, 0x81);
     }},
    {"empty_page_executes_brk",
     0x9000,
     {0x4C, 0x00, 0x50},
     [](bus_t &b) {
         b.ctx.opreadpages[5] = nullptr;
         b.ctx.readpages[5] = nullptr;
         poke(b, 0xFFFE, {0x00, 0xE0});
     },
     2,
     10,
     [](bus_t &b) { EXPECT_EQ(b.ctx.pc, 0xE000); }},
    // Undocumented opcodes: the worked values of the hardware notes, and one case per kind of operation.
    {"arr_f2",
     0x9000,
     {0x6B, 0xF2},
     [](bus_t &b) { b.ctx.a = 0xEE; },
     1,
     2,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.a, 0x71);
         EXPECT_EQ(b.ctx.p & 0xC1, 0x01);
     }},
    {"arr_4f",
     0x9000,
     {0x6B, 0x4F},
     [](bus_t &b) {
         b.ctx.a = 0xF3;
         b.ctx.p |= 0x01;
     },
     1,
     2,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.a, 0xA1);
         EXPECT_EQ(b.ctx.p & 0xC1, 0xC0);
     }},
    {"axs_e5_keeps_v",
     0x9000,
     {0xCB, 0xE5},
     [](bus_t &b) {
         b.ctx.x = 0x66;
         b.ctx.p |= 0x40;
     },
     1,
     2,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.x, 0x1B);
         EXPECT_EQ(b.ctx.p & 0xC3, 0x40);
     }},
    {"alr_41",
     0x9000,
     {0x4B, 0x41},
     [](bus_t &b) { b.ctx.a = 0xBF; },
     1,
     2,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.a, 0x00);
         EXPECT_EQ(b.ctx.p & 0x83, 0x03);
     }},
    {"anc_carry_is_n",
     0x9000,
     {0x2B, 0x81},
     [](bus_t &b) { b.ctx.a = 0xF0; },
     1,
     2,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.a, 0x80);
         EXPECT_EQ(b.ctx.p & 0x83, 0x81);
     }},
    {"lax_iny_page_cross",
     0x9000,
     {0xB3, 0x10},
     [](bus_t &b) {
         poke(b, 0x10, {0xFF, 0x32});
         poke(b, 0x3300, {0x80});
         b.ctx.y = 1;
     },
     1,
     6,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.a, 0x80);
         EXPECT_EQ(b.ctx.x, 0x80);
         EXPECT_EQ(b.ctx.p & 0x82, 0x80);
     }},
    {"sax_zpy",
     0x9000,
     {0x97, 0xF0},
     [](bus_t &b) {
         b.ctx.a = 0x3C;
         b.ctx.x = 0x0F;
         b.ctx.y = 0x20;
     },
     1,
     4,
     [](bus_t &b) { EXPECT_EQ(peek(b, 0x10), 0x0C); }},
    {"dcp_compares_the_decremented_value",
     0x9000,
     {0xC7, 0x10},
     [](bus_t &b) {
         poke(b, 0x10, {0x43});
         b.ctx.a = 0x42;
     },
     1,
     5,
     [](bus_t &b) {
         EXPECT_EQ(peek(b, 0x10), 0x42);
         EXPECT_EQ(b.ctx.p & 0x83, 0x03);
     }},
    {"isc_subtracts_the_incremented_value",
     0x9000,
     {0xFF, 0xFF, 0x32},
     [](bus_t &b) {
         poke(b, 0x3300, {0x0F});
         b.ctx.x = 1;
         b.ctx.a = 0x20;
         b.ctx.p |= 0x01;
     },
     1,
     7,
     [](bus_t &b) {
         EXPECT_EQ(peek(b, 0x3300), 0x10);
         EXPECT_EQ(b.ctx.a, 0x10);
         EXPECT_EQ(b.ctx.p & 0xC3, 0x01);
     }},
    {"rra_adds_with_the_bit_rotated_out",
     0x9000,
     {0x67, 0x10},
     [](bus_t &b) {
         poke(b, 0x10, {0x03});
         b.ctx.a = 0x10;
     },
     1,
     5,
     [](bus_t &b) {
         EXPECT_EQ(peek(b, 0x10), 0x01);
         EXPECT_EQ(b.ctx.a, 0x12);
     }},
    {"slo_sre_rla",
     0x9000,
     {0x07, 0x10, 0x47, 0x11, 0x27, 0x12},
     [](bus_t &b) {
         poke(b, 0x10, {0x81, 0x03, 0x80});
     },
     3,
     15,
     [](bus_t &b) {
         EXPECT_EQ(peek(b, 0x10), 0x02);
         EXPECT_EQ(peek(b, 0x11), 0x01);
         EXPECT_EQ(peek(b, 0x12), 0x01);  // the carry from SRE rotates in
         EXPECT_EQ(b.ctx.a, 0x01);        // ((0 | 2) ^ 1) & 1
     }},
    {"las",
     0x9000,
     {0xBB, 0x00, 0x33},
     [](bus_t &b) {
         poke(b, 0x3300, {0xF3});
         b.ctx.s = 0x3F;
     },
     1,
     4,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.a, 0x33);
         EXPECT_EQ(b.ctx.x, 0x33);
         EXPECT_EQ(b.ctx.s, 0x33);
     }},
    {"lxa_and_ane",
     0x9000,
     {0xAB, 0x5A, 0x8B, 0x0F},
     nullptr,
     2,
     4,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.x, 0x5A);
         EXPECT_EQ(b.ctx.a, 0x0A);
     }},
    {"shy_page_cross_writes_to_its_value",
     0x9000,
     {0x9C, 0x90, 0x1E},
     [](bus_t &b) {
         b.ctx.x = 0x80;
         b.ctx.y = 0x05;
     },
     1,
     5,
     [](bus_t &b) {
         EXPECT_EQ(peek(b, 0x0510), 0x05);
         EXPECT_EQ(peek(b, 0x1F10), 0x00);
     }},
    {"shx_same_page",
     0x9000,
     {0x9E, 0x00, 0x30},
     [](bus_t &b) {
         b.ctx.x = 0xFF;
         b.ctx.y = 0x02;
     },
     1,
     5,
     [](bus_t &b) { EXPECT_EQ(peek(b, 0x3002), 0x31); }},
    {"tas_sets_s",
     0x9000,
     {0x9B, 0x00, 0x30},
     [](bus_t &b) {
         b.ctx.a = 0xF7;
         b.ctx.x = 0x7F;
     },
     1,
     5,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.s, 0x77);
         EXPECT_EQ(peek(b, 0x3000), 0x31);
     }},
    {"nops_take_their_operands",
     0x9000,
     {0x1A, 0x80, 0xFF, 0x04, 0x10, 0x14, 0x10, 0x0C, 0x00, 0x30, 0x1C, 0xFF, 0x30},
     [](bus_t &b) { b.ctx.x = 1; },
     6,
     2 + 2 + 3 + 4 + 4 + 5,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.pc, 0x900D);
         EXPECT_EQ(b.ctx.a | b.ctx.y, 0);
         EXPECT_EQ(b.ctx.x, 1);
     }},
    {"sbc_eb_is_sbc",
     0x9000,
     {0xEB, 0x01},
     [](bus_t &b) { b.ctx.p |= 0x01; },
     1,
     2,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.a, 0xFF);
         EXPECT_EQ(b.ctx.p & 0x83, 0x80);
     }},
    {"txs_keeps_flags_tsx_sets_them",
     0x9000,
     {0xA2, 0x00, 0x9A, 0xBA},
     [](bus_t &b) { b.ctx.p = 0x20; },
     3,
     6,
     [](bus_t &b) {
         EXPECT_EQ(b.ctx.s, 0x00);
         EXPECT_EQ(b.ctx.p & 0x82, 0x02);
     }},
};

void PrintTo(const cpucase_t &c, std::ostream *os) { *os << c.name; }

class cpu_program : public ::testing::TestWithParam<cpucase_t> {};

TEST_P(cpu_program, runs) {
    const cpucase_t &c = GetParam();
    bus_t b;
    bus_init(b);
    for (size_t i = 0; i < c.code.size(); i++) poke(b, c.org + i, {c.code[i]});
    b.ctx.pc = c.org;
    b.ctx.s = 0xFF;
    b.ctx.p = 0x24 & ~0x04;
    if (c.setup) c.setup(b);
    int total = 0;
    for (int i = 0; i < c.steps; i++) {
        const u32 n = dead6502_step();
        ASSERT_EQ(n & DEAD6502_BADOPCODE, 0u);
        total += static_cast<int>(n);
    }
    EXPECT_EQ(total, c.cycles);
    if (c.check) c.check(b);
}

INSTANTIATE_TEST_SUITE_P(cases, cpu_program, ::testing::ValuesIn(cpucases),
                         [](const auto &info) { return std::string(info.param.name); });

struct cpu_core : ::testing::Test {
    bus_t b;
    void SetUp() override {
        bus_init(b);
        poke(b, 0xFFFA, {0x00, 0xA0, 0x00, 0x90, 0x00, 0xB0});  // NMI $A000, reset $9000, IRQ $B000
        dead6502_reset();
    }
};

TEST_F(cpu_core, reset_state) {
    EXPECT_EQ(b.ctx.pc, 0x9000);
    EXPECT_EQ(b.ctx.s, 0xFF);
    EXPECT_EQ(b.ctx.p, 0x24);
    EXPECT_EQ(b.ctx.a | b.ctx.x | b.ctx.y | b.ctx.pending, 0);
    EXPECT_EQ(dead6502_getvector(1), 0xA000);
    EXPECT_EQ(dead6502_getvector(2), 0xB000);
    EXPECT_EQ(dead6502_getvector(4), 0x9000);
    EXPECT_EQ(dead6502_getvector(3), 0);
}

// An IRQ waits while I is set and is taken one instruction after the CLI (which changes I after its own
// interrupt poll); two requests make one entry.
TEST_F(cpu_core, irq_held_while_i_set_then_taken_after_cli) {
    poke(b, 0x9000, {0xEA, 0x58, 0xEA, 0xEA});
    dead6502_irq();
    dead6502_irq();
    EXPECT_EQ(dead6502_step(), 2u);  // NOP: I is set after reset
    EXPECT_EQ(b.ctx.pc, 0x9001);
    EXPECT_EQ(dead6502_step(), 2u);  // CLI
    EXPECT_EQ(dead6502_step(), 2u);  // the NOP after it still runs under the old mask
    EXPECT_EQ(b.ctx.pc, 0x9003);
    b.ctx.p |= 0x18;  // B and D must not reach the pushed P
    EXPECT_EQ(dead6502_step(), 7u);
    EXPECT_EQ(b.ctx.pc, 0xB000);
    EXPECT_EQ(peek(b, 0x1FF), 0x90);
    EXPECT_EQ(peek(b, 0x1FE), 0x03);
    EXPECT_EQ(peek(b, 0x1FD) & 0x18, 0);
    EXPECT_TRUE(b.ctx.p & 0x04);
    EXPECT_EQ(b.ctx.pending, 0);
    poke(b, 0xB000, {0xEA});
    EXPECT_EQ(dead6502_step(), 2u);  // no second entry
    EXPECT_EQ(b.ctx.pc, 0xB001);
}

// SEI and PLP also change I after their own poll: an IRQ waiting at SEI is still taken after it, one
// waiting at a PLP that clears I only after the next instruction. The old mask holds for that one check
// only: an IRQ raised later, when the loop comes back to the same instruction, sees I as it is.
TEST_F(cpu_core, mask_changes_take_effect_one_instruction_late) {
    struct {
        const char *name;
        u8 p;              // P before the program
        int raised_at;     // the step before which the IRQ is raised
        u16 entered_from;  // the return address pushed, 0: no entry in the steps
    } cases[] = {
        {"SEI, an IRQ raised as it ends: taken after it", 0x20, 1, 0x9001},
        {"PLP clearing I: the next NOP still runs", 0x24, 0, 0x9002},
        {"SEI, an IRQ raised when the loop is back after it: masked", 0x20, 3, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dead6502_reset();
        b.ctx.p = c.p;
        b.ctx.s = 0xFD;
        if (c.p & 0x04)
            poke(b, 0x9000, {0x28, 0xEA, 0xEA, 0xEA});  // PLP (of $20 on the stack); NOP; NOP
        else
            poke(b, 0x9000, {0x78, 0xEA, 0x4C, 0x01, 0x90});  // SEI; loop: NOP; JMP loop
        poke(b, 0x1FE, {0x20});
        u16 entered = 0;
        for (int i = 0; i < 6 && !entered; i++) {
            if (i == c.raised_at) dead6502_irq();
            dead6502_step();
            if (b.ctx.pc == 0xB000)
                entered = static_cast<u16>(peek(b, 0x102 + b.ctx.s) | peek(b, 0x103 + b.ctx.s) << 8);
        }
        EXPECT_EQ(entered, c.entered_from);
    }
}

TEST_F(cpu_core, nmi_before_irq_and_leaves_i_alone) {
    b.ctx.p = 0x20 | 0x08;
    dead6502_irq();
    dead6502_nmi();
    EXPECT_EQ(dead6502_step(), 7u);
    EXPECT_EQ(b.ctx.pc, 0xA000);
    EXPECT_EQ(b.ctx.p & 0x04, 0);     // I unchanged
    EXPECT_EQ(b.ctx.p & 0x08, 0);     // D cleared on entry
    EXPECT_EQ(peek(b, 0x1FD), 0x20);  // pushed P without B and D
    EXPECT_EQ(b.ctx.pending, 2);
    EXPECT_EQ(dead6502_step(), 7u);  // the IRQ follows at once
    EXPECT_EQ(b.ctx.pc, 0xB000);
}

// An NMI raised by a write on an instruction's last cycle is taken after the next instruction.
TEST_F(cpu_core, nmi_next_waits_one_instruction) {
    poke(b, 0x9000, {0xEA, 0xEA, 0xEA});
    dead6502_nmi_next();
    EXPECT_EQ(dead6502_step(), 2u);
    EXPECT_EQ(b.ctx.pc, 0x9001);
    EXPECT_EQ(dead6502_step(), 7u);
    EXPECT_EQ(b.ctx.pc, 0xA000);
    EXPECT_EQ(peek(b, 0x1FE), 0x01);  // returns to the instruction after the one it waited for
}

TEST_F(cpu_core, burn_is_charged_on_the_next_step_only) {
    poke(b, 0x9000, {0xEA, 0xEA});
    dead6502_burn(512);
    EXPECT_EQ(dead6502_step(), 514u);
    EXPECT_EQ(dead6502_step(), 2u);
}

TEST_F(cpu_core, bad_opcode_stops_at_the_opcode) {
    poke(b, 0x9000, {0xEA, 0x02});
    dead6502_step();
    dead6502_burn(3);
    ::testing::internal::CaptureStdout();
    const u32 n = dead6502_step();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(n, DEAD6502_BADOPCODE | 3u);
    EXPECT_EQ(b.ctx.pc, 0x9001);
    EXPECT_EQ(b.ctx.totalcycles, 3u);
    EXPECT_EQ(out, "dead6502: bad opcode at $9001\n");
}

// Every read-modify-write outside zero page writes the old value, then the result, in every mode.
TEST_F(cpu_core, read_modify_write_writes_twice) {
    struct rmwcase_t {
        std::vector<u8> code;  // at $9000; the target is $8010 in every mode
        u8 result;
    };
    poke(b, 0x21, {0x10, 0x80});  // (zp,X) pointer at $21 with X = 1
    poke(b, 0x30, {0x0F, 0x80});  // (zp),Y pointer at $30 with Y = 1
    const rmwcase_t cases[] = {
        {{0x0E, 0x10, 0x80}, 0x02}, {{0x4E, 0x10, 0x80}, 0x40}, {{0x2E, 0x10, 0x80}, 0x02}, {{0xCE, 0x10, 0x80}, 0x80},
        {{0xEE, 0x10, 0x80}, 0x82}, {{0x6E, 0x10, 0x80}, 0x40}, {{0x1E, 0x0F, 0x80}, 0x02}, {{0x5E, 0x0F, 0x80}, 0x40},
        {{0x3E, 0x0F, 0x80}, 0x02}, {{0x7E, 0x0F, 0x80}, 0x40}, {{0xDE, 0x0F, 0x80}, 0x80}, {{0xFE, 0x0F, 0x80}, 0x82},
        {{0x0F, 0x10, 0x80}, 0x02}, {{0x1F, 0x0F, 0x80}, 0x02}, {{0x1B, 0x0F, 0x80}, 0x02}, {{0x03, 0x20}, 0x02},
        {{0x13, 0x30}, 0x02},       {{0xCF, 0x10, 0x80}, 0x80}, {{0xEF, 0x10, 0x80}, 0x82}, {{0x6F, 0x10, 0x80}, 0x40},
        {{0x4F, 0x10, 0x80}, 0x40}, {{0x2F, 0x10, 0x80}, 0x02},
    };
    for (const rmwcase_t &c : cases) {
        SCOPED_TRACE(c.code[0]);
        for (size_t i = 0; i < c.code.size(); i++) poke(b, 0x9000 + i, {c.code[i]});
        poke(b, 0x8010, {0x81});
        b.ctx.pc = 0x9000;
        b.ctx.x = b.ctx.y = 1;
        b.ctx.p = 0x24;  // carry clear
        b.writes.clear();
        dead6502_step();
        const std::vector<std::pair<u32, u8>> expected = {{0x8010, 0x81}, {0x8010, c.result}};
        EXPECT_EQ(b.writes, expected);
    }
}

u32 readaddresses[8];
int readcount;
u8 record_read(u32 a) {
    if (readcount < 8) readaddresses[readcount] = a;
    readcount++;
    return static_cast<u8>(a);
}

// Indexed reads that carry, and every indexed store and read-modify-write, read the address before the
// carry first; registers behind a handler see it.
TEST_F(cpu_core, dummy_reads_reach_handlers) {
    struct dummycase_t {
        std::vector<u8> code;  // at $9000, X = Y = $10 and ($40) = $20F8
        std::vector<u32> reads;
    };
    poke(b, 0x40, {0xF8, 0x20});
    const dummycase_t cases[] = {
        {{0xBD, 0xF8, 0x20}, {0x2008, 0x2108}},  // LDA abs,X across a page: the unfixed address first
        {{0xBD, 0x02, 0x20}, {0x2012}},          // no carry, no extra read
        {{0xB9, 0xF8, 0x20}, {0x2008, 0x2108}},  // LDA abs,Y
        {{0xB1, 0x40}, {0x2008, 0x2108}},        // LDA (zp),Y
        {{0x9D, 0x00, 0x20}, {0x2010}},          // STA abs,X reads its own target
        {{0x99, 0xF8, 0x20}, {0x2008}},          // STA abs,Y across a page
        {{0x91, 0x40}, {0x2008}},                // STA (zp),Y
        {{0x1E, 0xF8, 0x20}, {0x2008, 0x2108}},  // ASL abs,X: dummy read, then the real one
        {{0xDB, 0x00, 0x20}, {0x2010, 0x2010}},  // DCP abs,Y without a carry reads twice too
        {{0x1C, 0xF8, 0x20}, {0x2008, 0x2108}},  // NOP abs,X
        {{0x0C, 0x02, 0x20}, {0x2002}},          // NOP abs reads
        {{0x9E, 0xF8, 0x20}, {0x2008}},          // SHX
    };
    b.ctx.readpages[2] = nullptr;
    b.ctx.readfuncs[2] = record_read;
    b.ctx.writepages[2] = nullptr;
    b.ctx.writefuncs[2] = record_write;
    for (const dummycase_t &c : cases) {
        SCOPED_TRACE(c.code[0]);
        for (size_t i = 0; i < c.code.size(); i++) poke(b, 0x9000 + i, {c.code[i]});
        b.ctx.pc = 0x9000;
        b.ctx.x = b.ctx.y = 0x10;
        readcount = 0;
        dead6502_step();
        EXPECT_EQ(std::vector<u32>(readaddresses, readaddresses + std::min(readcount, 8)), c.reads);
    }
}

TEST_F(cpu_core, push_pop_and_data_paths) {
    dead6502_push(0x42);
    EXPECT_EQ(b.ctx.s, 0xFE);
    EXPECT_EQ(peek(b, 0x1FF), 0x42);
    EXPECT_EQ(dead6502_pop(), 0x42);
    dead6502_write(0x0800, 0x5A);  // mirror of $0000
    EXPECT_EQ(dead6502_read(0x0000), 0x5A);
    dead6502_write(0x8123, 0x11);
    ASSERT_EQ(b.writes.size(), 1u);
    EXPECT_EQ(b.writes[0].first, 0x8123u);
}

// The table must match the documented opcode list: mnemonic, mode and base cycles.
TEST(cpu_table, matches_documented_opcodes) {
    struct row_t {
        const char *mnemonics;
        const char *entries;  // "mode opcode cycles" separated by commas
    };
    // clang-format off
    const row_t rows[] = {
        {"adc", "imm 69 2, zpg 65 3, zpx 75 4, abs 6D 4, abx 7D 4, aby 79 4, inx 61 6, iny 71 5"},
        {"and", "imm 29 2, zpg 25 3, zpx 35 4, abs 2D 4, abx 3D 4, aby 39 4, inx 21 6, iny 31 5"},
        {"asl", "acc 0A 2, zpg 06 5, zpx 16 6, abs 0E 6, abx 1E 7"},
        {"bcc", "rel 90 2"}, {"bcs", "rel B0 2"}, {"beq", "rel F0 2"}, {"bmi", "rel 30 2"},
        {"bne", "rel D0 2"}, {"bpl", "rel 10 2"}, {"bvc", "rel 50 2"}, {"bvs", "rel 70 2"},
        {"bit", "zpg 24 3, abs 2C 4"},
        {"brk", "imp 00 7"},
        {"clc", "imp 18 2"}, {"cld", "imp D8 2"}, {"cli", "imp 58 2"}, {"clv", "imp B8 2"},
        {"cmp", "imm C9 2, zpg C5 3, zpx D5 4, abs CD 4, abx DD 4, aby D9 4, inx C1 6, iny D1 5"},
        {"cpx", "imm E0 2, zpg E4 3, abs EC 4"},
        {"cpy", "imm C0 2, zpg C4 3, abs CC 4"},
        {"dec", "zpg C6 5, zpx D6 6, abs CE 6, abx DE 7"},
        {"dex", "imp CA 2"}, {"dey", "imp 88 2"},
        {"eor", "imm 49 2, zpg 45 3, zpx 55 4, abs 4D 4, abx 5D 4, aby 59 4, inx 41 6, iny 51 5"},
        {"inc", "zpg E6 5, zpx F6 6, abs EE 6, abx FE 7"},
        {"inx", "imp E8 2"}, {"iny", "imp C8 2"},
        {"jmp", "abs 4C 3, ind 6C 5"},
        {"jsr", "abs 20 6"},
        {"lda", "imm A9 2, zpg A5 3, zpx B5 4, abs AD 4, abx BD 4, aby B9 4, inx A1 6, iny B1 5"},
        {"ldx", "imm A2 2, zpg A6 3, zpy B6 4, abs AE 4, aby BE 4"},
        {"ldy", "imm A0 2, zpg A4 3, zpx B4 4, abs AC 4, abx BC 4"},
        {"lsr", "acc 4A 2, zpg 46 5, zpx 56 6, abs 4E 6, abx 5E 7"},
        {"nop", "imp EA 2"},
        {"ora", "imm 09 2, zpg 05 3, zpx 15 4, abs 0D 4, abx 1D 4, aby 19 4, inx 01 6, iny 11 5"},
        {"pha", "imp 48 3"}, {"php", "imp 08 3"}, {"pla", "imp 68 4"}, {"plp", "imp 28 4"},
        {"rol", "acc 2A 2, zpg 26 5, zpx 36 6, abs 2E 6, abx 3E 7"},
        {"ror", "acc 6A 2, zpg 66 5, zpx 76 6, abs 6E 6, abx 7E 7"},
        {"rti", "imp 40 6"}, {"rts", "imp 60 6"},
        {"sbc", "imm E9 2, zpg E5 3, zpx F5 4, abs ED 4, abx FD 4, aby F9 4, inx E1 6, iny F1 5"},
        {"sec", "imp 38 2"}, {"sed", "imp F8 2"}, {"sei", "imp 78 2"},
        {"sta", "zpg 85 3, zpx 95 4, abs 8D 4, abx 9D 5, aby 99 5, inx 81 6, iny 91 6"},
        {"stx", "zpg 86 3, zpy 96 4, abs 8E 4"},
        {"sty", "zpg 84 3, zpx 94 4, abs 8C 4"},
        {"tax", "imp AA 2"}, {"tay", "imp A8 2"}, {"tsx", "imp BA 2"}, {"txa", "imp 8A 2"},
        {"txs", "imp 9A 2"}, {"tya", "imp 98 2"},
        // Undocumented
        {"*slo", "inx 03 8, zpg 07 5, abs 0F 6, iny 13 8, zpx 17 6, aby 1B 7, abx 1F 7"},
        {"*rla", "inx 23 8, zpg 27 5, abs 2F 6, iny 33 8, zpx 37 6, aby 3B 7, abx 3F 7"},
        {"*sre", "inx 43 8, zpg 47 5, abs 4F 6, iny 53 8, zpx 57 6, aby 5B 7, abx 5F 7"},
        {"*rra", "inx 63 8, zpg 67 5, abs 6F 6, iny 73 8, zpx 77 6, aby 7B 7, abx 7F 7"},
        {"*dcp", "inx C3 8, zpg C7 5, abs CF 6, iny D3 8, zpx D7 6, aby DB 7, abx DF 7"},
        {"*isc", "inx E3 8, zpg E7 5, abs EF 6, iny F3 8, zpx F7 6, aby FB 7, abx FF 7"},
        {"*sax", "zpg 87 3, zpy 97 4, abs 8F 4, inx 83 6"},
        {"*lax", "zpg A7 3, zpy B7 4, abs AF 4, aby BF 4, inx A3 6, iny B3 5"},
        {"*anc", "imm 0B 2, imm 2B 2"}, {"*alr", "imm 4B 2"}, {"*arr", "imm 6B 2"}, {"*axs", "imm CB 2"},
        {"*sbc", "imm EB 2"}, {"*ane", "imm 8B 2"}, {"*lxa", "imm AB 2"}, {"*las", "aby BB 4"},
        {"*sha", "aby 9F 5, iny 93 6"}, {"*shx", "aby 9E 5"}, {"*shy", "abx 9C 5"}, {"*tas", "aby 9B 5"},
        {"*nop", "imp 1A 2, imp 3A 2, imp 5A 2, imp 7A 2, imp DA 2, imp FA 2, imm 80 2, imm 82 2, imm 89 2, "
                 "imm C2 2, imm E2 2, zpg 04 3, zpg 44 3, zpg 64 3, zpx 14 4, zpx 34 4, zpx 54 4, zpx 74 4, "
                 "zpx D4 4, zpx F4 4, abs 0C 4, abx 1C 4, abx 3C 4, abx 5C 4, abx 7C 4, abx DC 4, abx FC 4"},
    };
    // clang-format on
    const std::pair<const char *, u8> modes[] = {
        {"imp", MODE_IMP}, {"acc", MODE_ACC}, {"imm", MODE_IMM}, {"zpg", MODE_ZPG}, {"zpx", MODE_ZPX},
        {"zpy", MODE_ZPY}, {"abs", MODE_ABS}, {"abx", MODE_ABX}, {"aby", MODE_ABY}, {"ind", MODE_IND},
        {"inx", MODE_INX}, {"iny", MODE_INY}, {"rel", MODE_REL},
    };
    std::array<bool, 256> seen{};
    int count = 0;
    for (const row_t &row : rows) {
        std::string entries = row.entries;
        size_t pos = 0;
        while (pos < entries.size()) {
            size_t end = entries.find(',', pos);
            if (end == std::string::npos) end = entries.size();
            char mode[4] = {};
            unsigned op = 0, cycles = 0;
            ASSERT_EQ(std::sscanf(entries.substr(pos, end - pos).c_str(), " %3s %x %u", mode, &op, &cycles), 3);
            u8 modenum = 0;
            for (auto &[name, num] : modes)
                if (std::strcmp(name, mode) == 0) modenum = num;
            const dead6502_opinfo_t &info = dead6502_opinfo(static_cast<u8>(op));
            SCOPED_TRACE(op);
            EXPECT_TRUE(info.implemented);
            const bool undocumented = row.mnemonics[0] == '*';
            EXPECT_EQ(info.undocumented, undocumented);
            EXPECT_STREQ(info.mnemonic, row.mnemonics + undocumented);
            EXPECT_EQ(info.mode, modenum);
            EXPECT_EQ(info.cycles, cycles);
            EXPECT_FALSE(seen[op]);
            seen[op] = true;
            count++;
            pos = end + 1;
        }
    }
    EXPECT_EQ(count, 244);
    for (int op = 0; op < 256; op++) {
        if (seen[op]) continue;
        const dead6502_opinfo_t &info = dead6502_opinfo(static_cast<u8>(op));
        EXPECT_EQ(op & 0x0F, 0x02) << op;  // the twelve that lock the chip up
        EXPECT_FALSE(info.implemented) << op;
        EXPECT_TRUE(info.undocumented) << op;
        EXPECT_STREQ(info.mnemonic, "jam");
        EXPECT_EQ(info.cycles, 0);
    }
}

// The twelve opcodes that lock the chip up stop the step with the PC on them, and nothing else does.
TEST(cpu_table, only_jam_opcodes_stop) {
    bus_t b;
    bus_init(b);
    int stops = 0;
    for (int op = 0; op < 256; op++) {
        poke(b, 0x9000, {static_cast<u8>(op), 0x00, 0x30});
        b.ctx.pc = 0x9000;
        b.ctx.s = 0xFF;
        ::testing::internal::CaptureStdout();
        const bool stopped = dead6502_step() & DEAD6502_BADOPCODE;
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(stopped, !dead6502_opinfo(static_cast<u8>(op)).implemented) << op;
        if (stopped) {
            EXPECT_EQ(b.ctx.pc, 0x9000);
        }
        stops += stopped;
    }
    EXPECT_EQ(stops, 12);
}

}  // namespace

// A wait loop run at once must leave what stepping its rounds leaves: registers, PC and the step's cycles.
// A budget that ends inside a round also runs that round's load, leaving PC on the branch.
TEST_F(cpu_core, wait_loop_rounds_match_stepping) {
    struct {
        const char *name;
        u16 org;
        u8 op, branch, offset, value, p, pending;
        int burn;
        u32 budget, cycles;  // cycles run at once, 0 when the loop is left to the steps
        u16 at;              // where PC is left: 0 at the load, 2 at the branch
    } cases[] = {
        {"bpl on a clear N, then the load", 0x9000, 0xA5, 0x10, 0xFC, 0x00, 0x24, 0, 0, 100, 99, 2},
        {"bmi on a set N, then the load", 0x9000, 0xA5, 0x30, 0xFC, 0x80, 0x24, 0, 0, 100, 99, 2},
        {"beq on zero", 0x9000, 0xA5, 0xF0, 0xFC, 0x00, 0x24, 0, 0, 13, 12, 0},
        {"bne on non-zero", 0x9000, 0xA5, 0xD0, 0xFC, 0x05, 0x24, 0, 0, 6, 6, 0},
        {"bcc keeps the carry it found", 0x9000, 0xA5, 0x90, 0xFC, 0x80, 0x24, 0, 0, 20, 18, 0},
        {"bvs keeps the overflow it found", 0x9000, 0xA5, 0x70, 0xFC, 0x00, 0x64, 0, 0, 20, 18, 0},
        {"page crossing: seven cycles a round", 0x90FE, 0xA5, 0x10, 0xFC, 0x00, 0x24, 0, 0, 30, 28, 0},
        {"IRQ held off by I", 0x9000, 0xA5, 0x10, 0xFC, 0x00, 0x24, 2, 0, 12, 12, 0},
        {"branch not taken", 0x9000, 0xA5, 0x10, 0xFC, 0x80, 0x24, 0, 0, 100, 0, 0},
        {"bcs without carry", 0x9000, 0xA5, 0xB0, 0xFC, 0x00, 0x24, 0, 0, 100, 0, 0},
        {"branch elsewhere", 0x9000, 0xA5, 0x10, 0xFA, 0x00, 0x24, 0, 0, 100, 0, 0},
        {"pending NMI", 0x9000, 0xA5, 0x10, 0xFC, 0x00, 0x24, 1, 0, 100, 0, 0},
        {"pending IRQ with I clear", 0x9000, 0xA5, 0x10, 0xFC, 0x00, 0x20, 2, 0, 100, 0, 0},
        {"cycles to burn first", 0x9000, 0xA5, 0x10, 0xFC, 0x00, 0x24, 0, 3, 100, 0, 0},
        {"only the load fits", 0x9000, 0xA5, 0x10, 0xFC, 0x00, 0x24, 0, 0, 5, 3, 2},
        {"not even the load fits", 0x9000, 0xA5, 0x10, 0xFC, 0x00, 0x24, 0, 0, 2, 0, 0},
        {"code in work RAM", 0x0300, 0xA5, 0x10, 0xFC, 0x00, 0x24, 0, 0, 100, 0, 0},
        {"code across a page end", 0x9FFE, 0xA5, 0x10, 0xFC, 0x00, 0x24, 0, 0, 100, 0, 0},
        {"ldx", 0x9000, 0xA6, 0x10, 0xFC, 0x00, 0x24, 0, 0, 12, 12, 0},
        {"ldy", 0x9000, 0xA4, 0x30, 0xFC, 0x80, 0x24, 0, 0, 12, 12, 0},
        {"cmp until equal", 0x9000, 0xC5, 0xF0, 0xFC, 0x99, 0x24, 0, 0, 15, 15, 2},
        {"cmp while different", 0x9000, 0xC5, 0xD0, 0xFC, 0x12, 0x24, 0, 0, 12, 12, 0},
        {"cpx sets the carry", 0x9000, 0xE4, 0xB0, 0xFC, 0x07, 0x24, 0, 0, 12, 12, 0},
        {"cpy clears the carry", 0x9000, 0xC4, 0x90, 0xFC, 0x81, 0x24, 0, 0, 12, 12, 0},
        {"bit takes V from memory", 0x9000, 0x24, 0x50, 0xFC, 0x00, 0x64, 0, 0, 12, 12, 0},
        {"bit takes N from memory", 0x9000, 0x24, 0x30, 0xFC, 0x80, 0x24, 0, 0, 12, 12, 0},
        {"eor changes A every round", 0x9000, 0x45, 0xD0, 0xFC, 0x01, 0x24, 0, 0, 100, 0, 0},
        {"lda absolute is no wait loop", 0x9000, 0xAD, 0x10, 0xFC, 0x00, 0x24, 0, 0, 100, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bus_init(b);
        poke(b, c.org, {c.op, 0x42, c.branch, c.offset});
        poke(b, 0x42, {c.value});
        b.ctx.pc = c.org;
        b.ctx.a = 0x99;
        b.ctx.x = 0x07;
        b.ctx.y = 0x80;
        b.ctx.p = c.p;
        b.ctx.pending = c.pending;
        const dead6502data_t start = b.ctx;
        if (c.burn) dead6502_burn(c.burn);
        const u32 ran = dead6502_waitloop(c.budget);
        EXPECT_EQ(ran, c.cycles);
        if (ran == 0) {
            EXPECT_EQ(std::memcmp(&b.ctx, &start, sizeof(start)), 0);
            if (c.burn) dead6502_step();  // take the burned cycles back out
            continue;
        }
        const dead6502data_t fast = b.ctx;
        const int fastcycles = dead6502_getcycles();
        b.ctx = start;
        u32 stepped = 0;
        while (stepped < ran) stepped += dead6502_step();
        EXPECT_EQ(stepped, ran);
        EXPECT_EQ(fast.a, b.ctx.a);
        EXPECT_EQ(fast.x, b.ctx.x);
        EXPECT_EQ(fast.y, b.ctx.y);
        EXPECT_EQ(fast.p, b.ctx.p);
        EXPECT_EQ(fast.pc, b.ctx.pc);
        EXPECT_EQ(fast.pc, c.org + c.at);
        EXPECT_EQ(fastcycles, dead6502_getcycles());
    }
}

// The run loop against plain steps, on a program that burns cycles and raises an IRQ from its own
// writes, holds such an IRQ behind I until a CLI, reads the clock from a register, and waits in a loop
// that interrupt handlers end, with NMIs and IRQs raised between stops as the line events do.
namespace runcheck {
i32 clock;
std::vector<i32> reads;  // the clock each register read saw
u8 clock_read(u32) {
    reads.push_back(clock);
    return 0x55;
}
void board_write(u32 addr, u8) {
    if (addr == 0x8000) dead6502_burn(7);
    if (addr == 0x8001) dead6502_irq();
}
const dead6502data_t *cpu;
std::vector<std::array<u32, 9>> states;  // at each stop
u32 seed;
// Records the stop, raises interrupts now and then, and sets a stop 3 to 270 clocks on.
u32 reached() {
    const u32 stop = static_cast<u32>(states.size());
    states.push_back({static_cast<u32>(clock), cpu->a, cpu->x, cpu->y, cpu->s, cpu->p, cpu->pc, cpu->pending,
                      static_cast<u32>(dead6502_getcycles())});
    if (stop % 7 == 3) dead6502_irq();
    if (stop % 11 == 5) dead6502_nmi();
    if (stop == 4000) return 0;
    seed = seed * 1103515245u + 12345u;
    return static_cast<u32>(clock) + 3 + (seed >> 16) % 268;
}
}  // namespace runcheck

TEST(cpu_run, matches_stepping) {
    struct trace_t {
        std::vector<std::array<u32, 9>> states;
        std::vector<i32> reads;
    };
    const auto go = [](bool run) {
        auto b = std::make_unique<bus_t>();
        bus_init(*b);
        b->ctx.readpages[7] = nullptr;
        b->ctx.readfuncs[7] = runcheck::clock_read;
        b->ctx.writefuncs[8] = runcheck::board_write;
        // clang-format off
        poke(*b, 0x9000, {
            0xA9, 0x00, 0x85, 0x42, 0x85, 0x44,  // LDA #0; STA $42; STA $44
            0x78, 0xA2, 0x05,                    // SEI; LDX #5
            0x8D, 0x00, 0x80,                    // STA $8000: burns 7
            0xAD, 0x00, 0x70,                    // LDA $7000: reads the clock
            0xCA, 0xD0, 0xF7,                    // DEX; BNE to the STA
            0x8D, 0x01, 0x80, 0xEA, 0xEA, 0x58,  // STA $8001: IRQ behind I; NOP; NOP; CLI
            0xA5, 0x42, 0xF0, 0xFC,              // LDA $42; BEQ back: the wait
            0xAD, 0x00, 0x70, 0x8D, 0x01, 0x80,  // LDA $7000; STA $8001: IRQ at once
            0xE6, 0x45,                          // INC $45
            0x4C, 0x00, 0x90});                  // JMP $9000
        poke(*b, 0x9100, {0xE6, 0x44, 0xA5, 0x44, 0xC9, 0x03, 0xD0, 0x02, 0x85, 0x42, 0x40});  // IRQ: the third ends the wait
        poke(*b, 0x9200, {0xAD, 0x00, 0x70, 0xA2, 0x07, 0x40});  // NMI: LDA $7000; LDX #7; RTI
        poke(*b, 0xFFFA, {0x00, 0x92, 0x00, 0x90, 0x00, 0x91});
        // clang-format on
        dead6502_reset();
        runcheck::cpu = &b->ctx;
        runcheck::clock = 0;
        runcheck::reads.clear();
        runcheck::states.clear();
        runcheck::seed = 12345;
        if (run) {
            EXPECT_EQ(dead6502_run(&runcheck::clock, 1, runcheck::reached), 0u);
        } else {
            for (u32 until = 1; until;) {
                while (static_cast<u32>(runcheck::clock) < until)
                    runcheck::clock += static_cast<i32>(3 * dead6502_step());
                until = runcheck::reached();
            }
        }
        EXPECT_GT(b->mem[0x45], 20);  // the wait ended again and again
        return trace_t{runcheck::states, runcheck::reads};
    };
    const trace_t stepped = go(false);
    const trace_t ran = go(true);
    ASSERT_EQ(stepped.states.size(), ran.states.size());
    for (size_t i = 0; i < stepped.states.size(); i++) ASSERT_EQ(stepped.states[i], ran.states[i]) << "stop " << i;
    EXPECT_EQ(stepped.reads, ran.reads);
}

// The run loop dispatches through its own switch, the single step through the opcode table: every opcode,
// from random registers and memory, must do the same in both, down to the handler reads and writes.
namespace dispatchcheck {
std::vector<u32> reads;
u8 handler_read(u32 addr) {
    reads.push_back(addr);
    return static_cast<u8>(addr * 7 + 3);
}
u32 stop() { return 0; }
struct outcome_t {
    dead6502data_t ctx;
    std::array<u8, 0x10000> mem;
    std::vector<std::pair<u32, u8>> writes;
    std::vector<u32> reads;
    u32 cycles;
    u32 bad;
};
}  // namespace dispatchcheck

TEST(cpu_run, every_opcode_matches_the_table) {
    using namespace dispatchcheck;
    auto b = std::make_unique<bus_t>();
    std::mt19937 rng(3);
    ::testing::internal::CaptureStdout();  // the jam opcodes log
    for (int op = 0; op < 256; op++) {
        for (int round = 0; round < 6; round++) {
            bus_init(*b);
            for (u8 &m : b->mem) m = static_cast<u8>(rng());
            // Page 7 reads through a handler; page 8 writes through one (bus_init).
            b->ctx.readpages[7] = nullptr;
            b->ctx.readfuncs[7] = handler_read;
            // Operands that point at the handler pages now and then, and code at a page's end too.
            const u16 pc = static_cast<u16>(round == 5 ? 0x9FFE : 0x9000 + (rng() & 0x7FF));
            poke(*b, pc, {static_cast<u8>(op)});
            if (round & 1) poke(*b, pc + 2u, {static_cast<u8>(round & 2 ? 0x70 : 0x80)});
            // No wait loop: the run would take it at once, which its own test covers.
            if (b->mem[pc + 3u] == 0xFC) b->mem[pc + 3u] = 0xFB;
            b->ctx.pc = pc;
            b->ctx.a = static_cast<u8>(rng());
            b->ctx.x = static_cast<u8>(rng());
            b->ctx.y = static_cast<u8>(rng());
            b->ctx.s = static_cast<u8>(rng());
            b->ctx.p = static_cast<u8>(rng() | 0x20);
            b->ctx.pending = 0;
            const dead6502data_t ctx0 = b->ctx;
            const std::array<u8, 0x10000> mem0 = b->mem;
            const auto go = [&](bool run) {
                b->ctx = ctx0;
                b->mem = mem0;
                b->writes.clear();
                reads.clear();
                outcome_t o{};
                if (run) {
                    i32 clock = 0;
                    o.bad = dead6502_run(&clock, 1, stop);
                    o.cycles = static_cast<u32>(clock) / 3;
                } else {
                    const u32 r = dead6502_step();
                    o.bad = r & DEAD6502_BADOPCODE;
                    o.cycles = r & ~DEAD6502_BADOPCODE;
                }
                o.ctx = b->ctx;
                o.mem = b->mem;
                o.writes = b->writes;
                o.reads = reads;
                return o;
            };
            const outcome_t stepped = go(false);
            const outcome_t ran = go(true);
            SCOPED_TRACE(::testing::Message() << "opcode " << op << " round " << round);
            const auto regs = [](const dead6502data_t &c) {
                return std::array<u32, 8>{c.a, c.x, c.y, c.s, c.p, c.pc, c.totalcycles, c.pending};
            };
            ASSERT_EQ(regs(stepped.ctx), regs(ran.ctx));
            ASSERT_EQ(stepped.mem, ran.mem);
            ASSERT_EQ(stepped.writes, ran.writes);
            ASSERT_EQ(stepped.reads, ran.reads);
            ASSERT_EQ(stepped.cycles, ran.cycles);
            ASSERT_EQ(stepped.bad, ran.bad);
        }
    }
    ::testing::internal::GetCapturedStdout();
}

// An unimplemented opcode ends the run with PC left on it and the cycles it burned on the clock.
TEST_F(cpu_core, run_stops_on_a_bad_opcode) {
    poke(b, 0x9000, {0xEA, 0x02});
    dead6502_burn(3);
    i32 clock = 10;
    ::testing::internal::CaptureStdout();
    const u32 result = dead6502_run(&clock, 1000, [] { return 0u; });
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, DEAD6502_BADOPCODE);
    EXPECT_EQ(clock, 25);
    EXPECT_EQ(b.ctx.pc, 0x9001);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(dead6502_step(), DEAD6502_BADOPCODE);  // the flag went with the run
    ::testing::internal::GetCapturedStdout();
}
