// Sample production per frame: a frame's CPU cycles of the sound unit with all five channels playing and the DMC
// fetching through the CPU's read path, as in a busy game frame (about 266.67 samples at 16000 Hz).
#include <benchmark/benchmark.h>

#include <array>

#include "cpu/dead6502.hpp"
#include "platform/headless/headless.hpp"
#include "platform/sound.hpp"
#include "shell/config.hpp"
#include "sound/apu.hpp"

namespace {

void no_irq() {}

void start_all_channels() {
    static std::array<u8, 0x10000> mem;
    static dead6502data_t ctx;
    for (size_t i = 0; i < mem.size(); i++) mem[i] = static_cast<u8>(i * 37 + 11);
    for (int page = 0; page < 16; page++) ctx.readpages[page] = mem.data() + page * 4096;
    dead6502_setdata(&ctx);
    config.soundenabled = 1;
    apu_t *apu = apu_create(0, 16000, 60, 16, no_irq);
    apu_setcontext(apu);
    // Pulses with envelopes and sweeps, looping lengths; a mid-pitch triangle; fast noise; a looping DMC
    // sample at its fastest rate, so every channel runs its inner loop on every sample.
    const std::array<std::pair<u32, u8>, 17> writes = {{{0x4015, 0x1F},
                                                        {0x4000, 0xB4},
                                                        {0x4001, 0xF9},
                                                        {0x4002, 0x40},
                                                        {0x4003, 0x01},
                                                        {0x4004, 0x74},
                                                        {0x4006, 0x20},
                                                        {0x4007, 0x02},
                                                        {0x4008, 0xFF},
                                                        {0x400A, 0x60},
                                                        {0x400B, 0x00},
                                                        {0x400C, 0x25},
                                                        {0x400E, 0x02},
                                                        {0x400F, 0x00},
                                                        {0x4010, 0x4F},
                                                        {0x4013, 0xFF},
                                                        {0x4015, 0x1F}}};
    for (auto [a, v] : writes) apu_write(a, v);
}

void BM_apu_endframe_all_channels(benchmark::State &state) {
    start_all_channels();
    // The registered producer decides whether samples are kept; leave it out so the headless store does
    // not grow across iterations. Synthesis runs either way.
    apu_disable();
    u64 cycle = 0;
    for (auto _ : state) {
        cycle += 89342 / 3;
        apu_run(cycle);
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["samples/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 16000.0 / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_apu_endframe_all_channels);

// The ring's share: one frame's samples written and read back as the audio thread would.
void BM_ring_frame(benchmark::State &state) {
    std::array<i16, 268> frame{};
    std::array<u8, 2 * 268> stream{};
    sound_ring_clear();
    for (auto _ : state) {
        sound_ring_write(frame.data(), 267);
        benchmark::DoNotOptimize(sound_ring_read(stream.data(), 267));
    }
}
BENCHMARK(BM_ring_frame);

}  // namespace
