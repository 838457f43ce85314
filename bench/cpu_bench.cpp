// CPU core speed: emulated CPU cycles per second of host time, on a tight loop and on one frame's
// worth of an idle NROM-like program run through the machine's real memory map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"

namespace {

// 29780 2/3 CPU cycles per NTSC frame.
constexpr int frame_cycles = 29781;

// Copies through an indexed loop: loads, stores, an ALU op, a taken branch, a jump.
constexpr u8 tightloop[] = {
    0xA2, 0x00,        // $8000 LDX #$00
    0xE8,              // $8002 INX
    0xBD, 0x00, 0x02,  //       LDA $0200,X
    0x9D, 0x00, 0x03,  //       STA $0300,X
    0x69, 0x01,        //       ADC #$01
    0x85, 0x10,        //       STA $10
    0xD0, 0xF3,        //       BNE $8002
    0x4C, 0x00, 0x80,  //       JMP $8000
};

void BM_step_tight_loop(benchmark::State &state) {
    static std::array<u8, 0x10000> mem;
    static dead6502data_t ctx;
    mem.fill(0);
    for (int page = 0; page < 16; page++) {
        u8 *p = mem.data() + (page < 2 ? 0 : page * 4096);
        ctx.opreadpages[page] = ctx.readpages[page] = ctx.writepages[page] = p;
    }
    for (size_t i = 0; i < sizeof(tightloop); i++) mem[0x8000 + i] = tightloop[i];
    dead6502_init();
    dead6502_setdata(&ctx);
    ctx.pc = 0x8000;
    ctx.s = 0xFF;
    u64 cycles = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; i++) cycles += dead6502_step();
    }
    state.counters["cpu_cycles_per_s"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
    state.counters["steps_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_step_tight_loop);

void noreset(int) {}
const mapper_t benchboard = {0, noreset, nullptr, nullptr, nullptr};

// A game waiting for its next frame: counters in zero page, a status poll of a PPU register, and
// a subroutine call, the usual shape of an idle main loop.
void BM_frame_idle_nrom(benchmark::State &state) {
    static std::vector<u8> prg(32768, 0xEA);
    const std::initializer_list<u8> program = {
        0xE6, 0x10,        // $8000 INC $10
        0xA5, 0x10,        //       LDA $10
        0xD0, 0x02,        //       BNE +2
        0xE6, 0x11,        //       INC $11
        0xAD, 0x02, 0x20,  //       LDA $2002
        0x20, 0x20, 0x80,  //       JSR $8020
        0x4C, 0x00, 0x80,  //       JMP $8000
    };
    std::copy(program.begin(), program.end(), prg.begin());
    const std::initializer_list<u8> sub = {
        0xA6, 0x10,        // $8020 LDX $10
        0xBD, 0x00, 0x03,  //       LDA $0300,X
        0x9D, 0x00, 0x04,  //       STA $0400,X
        0x60,              //       RTS
    };
    std::copy(sub.begin(), sub.end(), prg.begin() + 0x20);
    prg[0x7FFC] = 0x00;
    prg[0x7FFD] = 0x80;
    static rom_t rom{};
    rom.prg = prg.data();
    rom.prgsize = 32768;
    rom.prgmask = 32767;
    nes_init();
    nes->rom = &rom;
    nes->mapper = &benchboard;
    nes_reset(1);
    mem_setprg32(8, 0);
    nes->cpu.pc = 0x8000;
    u64 cycles = 0;
    for (auto _ : state) {
        int frame = 0;
        while (frame < frame_cycles) frame += static_cast<int>(dead6502_step());
        cycles += static_cast<u64>(frame);
    }
    state.counters["cpu_cycles_per_s"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    nes_unload();
}
BENCHMARK(BM_frame_idle_nrom);

// Hostile programs through whole frames (nes_frame, the scheduler and the sound unit): APU registers written
// in a tight loop (every write brings the unit up to its cycle; $4017 restarts the frame counter each
// round), and a DMC sample looping at the highest rate (a fetch and its cycle steal every 432 cycles). Each
// must cost a few normal frames at most: compare frames_per_s with BM_frame_idle_nrom.
void run_hostile(benchmark::State &state, std::initializer_list<u8> program) {
    static std::vector<u8> prg;
    prg.assign(32768, 0xEA);
    std::copy(program.begin(), program.end(), prg.begin());
    prg[0x7FFC] = 0x00;
    prg[0x7FFD] = 0x80;
    static rom_t rom{};
    rom.prg = prg.data();
    rom.prgsize = 32768;
    rom.prgmask = 32767;
    nes_init();
    nes->rom = &rom;
    nes->mapper = &benchboard;
    mem_setprg32(8, 0);
    nes_reset(1);
    mem_setprg32(8, 0);
    nes->cpu.pc = 0x8000;
    for (auto _ : state) benchmark::DoNotOptimize(nes_frame());
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    nes_unload();
}

void BM_frame_apu_write_loop(benchmark::State &state) {
    run_hostile(state, {
                           0x78, 0xA9, 0x1F, 0x8D, 0x15, 0x40,  // SEI; LDA #$1F; STA $4015
                           0x8D, 0x00, 0x40, 0x8D, 0x03, 0x40,  // loop: STA $4000; STA $4003
                           0x8D, 0x11, 0x40, 0x8D, 0x17, 0x40,  //       STA $4011; STA $4017
                           0xAD, 0x15, 0x40, 0x8D, 0x15, 0x40,  //       LDA $4015; STA $4015
                           0x4C, 0x06, 0x80,                    //       JMP loop
                       });
}
BENCHMARK(BM_frame_apu_write_loop);

void BM_frame_dmc_fastest_loop(benchmark::State &state) {
    run_hostile(state, {
                           0x78, 0xA9, 0x4F, 0x8D, 0x10, 0x40,  // SEI; LDA #$4F; STA $4010: loop, rate $F
                           0xA9, 0xFF, 0x8D, 0x13, 0x40,        // LDA #$FF; STA $4013
                           0xA9, 0x10, 0x8D, 0x15, 0x40,        // LDA #$10; STA $4015
                           0x4C, 0x10, 0x80,                    // JMP *
                       });
}
BENCHMARK(BM_frame_dmc_fastest_loop);

}  // namespace

BENCHMARK_MAIN();
