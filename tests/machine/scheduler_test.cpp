// Machine time: the run loop with the sound unit and boards as sources of due cycles, against single steps; and a
// tone written to $4011 in a timed loop comes out at its pitch.
#include "machine/scheduler.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "cart/boards/boards.hpp"
#include "cart/cart_support.hpp"
#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "platform/headless/headless.hpp"
#include "ppu/event.hpp"
#include "shell/config.hpp"
#include "shell/vimbra.hpp"
#include "test_support.hpp"

namespace {

void mapall(int) {
    mem_setprg16(8, 0);
    mem_setprg16(12, 0);
}
const mapper_t flatboard = {0, mapall, nullptr, nullptr, nullptr};

// A 16 KB program at $C000 (mirrored at $8000), the vectors pointing at `nmi`, `reset` and `irq`.
struct program_t {
    std::vector<u8> prg = std::vector<u8>(16384, 0xEA);
    rom_t rom{};
    void poke(u16 addr, std::initializer_list<u8> bytes) {
        u32 a = addr & 0x3FFF;
        for (u8 b : bytes) prg[a++] = b;
    }
    void vectors(u16 nmi, u16 reset, u16 irq) {
        poke(0xFFFA, {static_cast<u8>(nmi), static_cast<u8>(nmi >> 8), static_cast<u8>(reset),
                      static_cast<u8>(reset >> 8), static_cast<u8>(irq), static_cast<u8>(irq >> 8)});
    }
    void attach() {
        config.soundenabled = 1;
        config.soundchannels = 0xFF;
        attach_prg(rom, prg, &flatboard);
    }
};

// The frame interrupt and a looping DMC sample with its fetches (cycle steals) while the program waits
// in a loop the run loop takes at once; the IRQ handler counts, acknowledges through $4015 and ends the
// wait now and then. Two frames by the run loop must leave what single steps leave.
TEST(scheduler, run_loop_with_sound_sources_matches_stepping) {
    auto build = [](program_t &p) {
        // clang-format off
        p.poke(0xC000, {0x78, 0xA9, 0x00, 0x8D, 0x17, 0x40,   // SEI; LDA #0; STA $4017: four steps, IRQ on
                        0xA9, 0x4F, 0x8D, 0x10, 0x40,         // LDA #$4F; STA $4010: loop, rate $F
                        0xA9, 0x02, 0x8D, 0x13, 0x40,         // LDA #2; STA $4013: 33 bytes
                        0xA9, 0x10, 0x8D, 0x15, 0x40,         // LDA #$10; STA $4015: start
                        0x58,                                 // CLI
                        0xA5, 0x10, 0xF0, 0xFC,               // wait: LDA $10; BEQ wait
                        0xE6, 0x12, 0xA9, 0x00, 0x85, 0x10,   // INC $12; LDA #0; STA $10
                        0x4C, 0x16, 0xC0});                   // JMP wait
        p.poke(0xC100, {0xE6, 0x11, 0xAD, 0x15, 0x40, 0x85, 0x13,  // IRQ: INC $11; LDA $4015; STA $13
                        0xA5, 0x11, 0x85, 0x10, 0x40});            // LDA $11; STA $10; RTI
        // clang-format on
        p.vectors(0xC200, 0xC000, 0xC100);
        p.poke(0xC200, {0x40});
    };
    struct result_t {
        std::vector<u8> ram;
        dead6502data_t cpu;
        i32 clock;
    };
    auto go = [&](bool run) {
        program_t p;
        build(p);
        p.attach();
        if (run) {
            for (int f = 0; f < 3; f++) EXPECT_EQ(nes_frame(), 0);
        } else {
            while (ppuframes < 3) EXPECT_EQ(ppu_event_step(), 0);
        }
        result_t r{std::vector<u8>(nes->ram, nes->ram + 0x800), nes->cpu, ppucycles};
        nes_unload();
        return r;
    };
    const result_t stepped = go(false);
    const result_t ran = go(true);
    EXPECT_GE(stepped.ram[0x11], 2) << "frame interrupts were taken";
    EXPECT_GE(stepped.ram[0x12], 2) << "the wait ended";
    EXPECT_EQ(stepped.ram, ran.ram);
    EXPECT_EQ(stepped.cpu.pc, ran.cpu.pc);
    EXPECT_EQ(stepped.cpu.a, ran.cpu.a);
    EXPECT_EQ(stepped.cpu.p, ran.cpu.p);
    EXPECT_EQ(stepped.clock, ran.clock);
}

// Boards as sources: the MMC3's counter raising its IRQ at the fetch that raises A12 (the pattern tables
// swapped by every interrupt, so the rise moves between cycles 260 and 324, and $2006 making edges of its
// own), and the event board's timer reaching its limit and asking again while it stays there. The program
// waits in a loop the run loop takes at once; two frames by the run loop must leave what single steps leave.
TEST(scheduler, run_loop_with_board_sources_matches_stepping) {
    struct {
        const char *name;
        int mapper, prg16, chr8;
        u32 code;  // image offset of the program, which the reset vector names
        u16 origin;
    } cases[] = {
        {"MMC3 counter", 4, 2, 1, 0x6000, 0xE000},
        {"event board timer", 105, 16, 0, 0x0000, 0x8000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const u16 o = c.origin;
        const u8 lo = static_cast<u8>(o), hi = static_cast<u8>(o >> 8);
        // clang-format off
        const std::vector<u8> code = {
            0x78, 0xA9, 0x40, 0x8D, 0x17, 0x40,          // SEI; LDA #$40; STA $4017: no frame interrupt
            0xA9, 0x08, 0x85, 0x14, 0x8D, 0x00, 0x20,    // LDA #8; STA $14; STA $2000: sprites at $1000
            0xA9, 0x18, 0x8D, 0x01, 0x20,                // LDA #$18; STA $2001: rendering on
            0xA9, 0x05, 0x8D, 0x00, 0xC0,                // LDA #5; STA $C000: latch
            0x8D, 0x01, 0xC0, 0x8D, 0x01, 0xE0,          // STA $C001; STA $E001: reload, enable
            0x58,                                        // CLI
            0xA5, 0x10, 0xF0, 0xFC,                      // wait: LDA $10; BEQ wait
            0xE6, 0x12, 0xA9, 0x00, 0x85, 0x10,          // INC $12; LDA #0; STA $10
            0x4C, static_cast<u8>(lo + 0x1E), hi,        // JMP wait
            // IRQ at +$2B: INC $11; acknowledge and enable; swap the tables; an A12 edge through $2006
            0xE6, 0x11, 0x8D, 0x00, 0xE0, 0x8D, 0x01, 0xE0,
            0xA5, 0x14, 0x49, 0x18, 0x85, 0x14, 0x8D, 0x00, 0x20,
            0xA9, 0x10, 0x8D, 0x06, 0x20, 0x8D, 0x06, 0x20, 0xA9, 0x00, 0x8D, 0x06, 0x20, 0x8D, 0x06, 0x20,
            0xA5, 0x11, 0x85, 0x10, 0x40,                // LDA $11; STA $10; RTI
        };
        // clang-format on
        ASSERT_EQ(code[0x2B], 0xE6);
        std::string img = ines_image(c.prg16, c.chr8, c.mapper);
        std::copy(code.begin(), code.end(), img.begin() + 16 + c.code);
        const u8 vectors[6] = {lo, hi, lo, hi, static_cast<u8>(lo + 0x2B), hi};
        std::copy(std::begin(vectors), std::end(vectors), img.begin() + 16 + c.code + (0xFFFA - o));
        const std::string path = put_file("board_sources.nes", img);
        struct result_t {
            std::vector<u8> ram;
            dead6502data_t cpu;
            i32 clock;
            u64 cycle;
        };
        auto go = [&](bool run) {
            rom_t *r = attach(path);
            EXPECT_NE(r, nullptr);
            if (!r) return result_t{};
            if (c.mapper == 105) {
                // The play timer a little before its limit, with the start-up lock left alone.
                u8 p[256] = {};
                nes->mapper->state(1, p);
                const u32 start = 0x28000000u - 40000;
                for (int i = 0; i < 4; i++) p[3 + i] = static_cast<u8>(start >> (8 * i));
                nes->mapper->state(0, p);
            }
            if (run) {
                for (int f = 0; f < 3; f++) EXPECT_EQ(nes_frame(), 0);
            } else {
                while (ppuframes < 3) EXPECT_EQ(ppu_event_step(), 0);
            }
            result_t res{std::vector<u8>(nes->ram, nes->ram + 0x800), nes->cpu, ppucycles, sched_cycle()};
            detach(r);
            return res;
        };
        const result_t stepped = go(false);
        const result_t ran = go(true);
        ASSERT_FALSE(stepped.ram.empty());
        EXPECT_GE(stepped.ram[0x11], 10) << "interrupts were taken";
        EXPECT_GE(stepped.ram[0x12], 10) << "the wait ended";
        EXPECT_EQ(stepped.ram, ran.ram);
        EXPECT_EQ(stepped.cpu.pc, ran.cpu.pc);
        EXPECT_EQ(stepped.cpu.a, ran.cpu.a);
        EXPECT_EQ(stepped.cpu.p, ran.cpu.p);
        EXPECT_EQ(stepped.clock, ran.clock);
        EXPECT_EQ(stepped.cycle, ran.cycle);
    }
}

// $4011 toggled between 0 and 127 every 893 or 894 cycles (a 1787-cycle loop: 1001.5 Hz, shown at
// 60 of the console's 60.1 frames a second): the output crosses zero upwards about 1000 times a second.
TEST(scheduler, dac_tone_written_in_a_timed_loop_keeps_its_pitch) {
    program_t p;
    // clang-format off
    p.poke(0xC000, {0x78,                                       // SEI
                    0xA9, 0x7F, 0x8D, 0x11, 0x40,               // loop: LDA #$7F; STA $4011
                    0xA0, 177, 0x88, 0xD0, 0xFD,                // LDY #177; DEY; BNE
                    0xA9, 0x00, 0x8D, 0x11, 0x40,               // LDA #0; STA $4011
                    0xA0, 177, 0x88, 0xD0, 0xFD,                // LDY #177; DEY; BNE
                    0x4C, 0x01, 0xC0});                         // JMP loop
    // clang-format on
    p.vectors(0xC000, 0xC000, 0xC000);
    p.attach();
    headless_clear_samples();
    constexpr int frames = 120;
    for (int f = 0; f < frames; f++) ASSERT_EQ(nes_frame(), 0);
    const std::vector<i16> s = headless_samples();
    ASSERT_GT(s.size(), 30000u);
    int ups = 0;
    for (size_t i = 1000; i < s.size(); i++)
        if (s[i - 1] < 0 && s[i] >= 0) ups++;
    const double seconds = static_cast<double>(s.size() - 1000) / 16000.0;
    EXPECT_NEAR(ups / seconds, 1000.0, 10.0);
    nes_unload();
}

// Sources that keep their last answer between stops: at every stop of real programs (the frame interrupt and
// DMC tests, a DMC-interrupt synthesiser, a game with the MMC3's counter beside the sound unit), each kept
// answer must be what the source would say if asked afresh.
TEST(scheduler, kept_due_cycles_match_fresh_answers) {
    for (const char *image : {"roms/nes/apu_test.nes", "roms/nes/zsaw.nes", "roms/nes/BladeBuster.nes"}) {
        SCOPED_TRACE(image);
        test_fresh_home();
        vimbra_startup_headless();
        ASSERT_EQ(loadrom(shared_path(image).c_str()), 0);
        sched_setchecking(true);
        for (int f = 0; f < 300; f++) ASSERT_EQ(nes_frame(), 0);
        EXPECT_EQ(sched_mismatches(), 0);
        sched_setchecking(false);
        test_stop_program();
        headless_clear_samples();
    }
}

}  // namespace
