/*
 * Builds UNIF images in memory and replays table rows against an emulated board. run_board_case
 * writes the image to a file, attaches it, sends the register writes of a step through the CPU bus
 * and hands the step's expectations to check_expect, which reads the page map of the global
 * machine. The steps of a case share that machine without a reset between them, so a step starts
 * from the banks its predecessor left.
 */
#include "cart/board_support.hpp"

#include <gtest/gtest.h>

#include "cart/cart_support.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"

static std::string le32(u32 v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; i++) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

std::string unif_image(const char *board, size_t prg, size_t chr) {
    std::string img = "UNIF" + le32(7) + std::string(24, '\0');
    std::string name(board);
    img += "MAPR" + le32(static_cast<u32>(name.size())) + name;
    std::string data(prg, '\0');
    for (size_t i = 0; i < prg; i++) data[i] = static_cast<char>((i >> 10) ^ i);
    img += "PRG0" + le32(static_cast<u32>(prg)) + data;
    // CHR repeats the start of the PRG data. substr stops after prg bytes, so a longer CHR is
    // filled up with 'c': 32 KB of PRG and 64 KB of CHR leave the last 32 KB as 'c'.
    if (chr)
        img += "CHR0" + le32(static_cast<u32>(chr)) + data.substr(0, chr) + std::string(chr > prg ? chr - prg : 0, 'c');
    return img;
}

std::vector<bus_write_t> mmc1_serial(u16 addr, u8 value) {
    std::vector<bus_write_t> w;
    // Low bit first: 0x14 goes out as 0, 0, 1, 0, 1.
    for (int i = 0; i < 5; i++) w.push_back({addr, static_cast<u8>((value >> i) & 1)});
    return w;
}

std::vector<bus_write_t> operator+(std::vector<bus_write_t> a, const std::vector<bus_write_t> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void check_expect(const expect_t &e) {
    const u32 size = static_cast<u32>(e.kb) * 1024;
    switch (e.kind) {
        case 'P':
            EXPECT_EQ(cpu_prgbank(e.page, size), e.bank) << "PRG page " << e.page;
            break;
        case 'C':
            EXPECT_EQ(ppu_chrbank(e.page, size), e.bank) << "CHR page " << e.page;
            break;
        case 'V':
            EXPECT_EQ(ppu_chrbank(e.page, size, true), e.bank) << "CHR RAM page " << e.page;
            break;
        case 'S': {
            const rom_t *r = nes->rom;
            const u8 *p = nes->cpu.readpages[e.page];
            // The range test must precede the division, because the page may be unmapped or point
            // into ROM; both count as -1.
            int bank = (p && r->sram && p >= r->sram && p < r->sram + r->sramsize)
                           ? static_cast<int>((p - r->sram) / size)
                           : -1;
            EXPECT_EQ(bank, e.bank) << "battery RAM page " << e.page;
            break;
        }
        case 'M':
            if (ppu_mirroring_live()) {
                EXPECT_EQ(ppu_mirroring_now(), e.bank) << "mirroring";
            }
            break;
        default:
            ADD_FAILURE() << "bad expectation kind " << e.kind;
    }
}

void run_board_case(const board_case_t &c) {
    SCOPED_TRACE(c.name);
    rom_t *r = attach(put_file("board.bin", c.image));
    // A failed load leaves only this function, so a caller's loop still runs its next case.
    ASSERT_NE(r, nullptr);
    for (const step_t &s : c.steps) {
        SCOPED_TRACE(s.name);
        for (const bus_write_t &w : s.writes) dead6502_write(w.addr, w.value);
        for (const expect_t &e : s.expect) check_expect(e);
    }
    detach(r);
}
