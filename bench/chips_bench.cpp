// Sample production per frame with a cartridge sound chip playing a tune against the same busy APU frame
// without one: the chips' share of the sound unit. Instruction counts come from callgrind over
// sound_frame (bench/chips_callgrind.sh); the timings here are for a quick look.
#include <benchmark/benchmark.h>

#include <array>

#include "cpu/dead6502.hpp"
#include "shell/config.hpp"
#include "sound/apu.hpp"
#include "sound/expansion.hpp"
#include "sound/s_FDS.hpp"
#include "sound/s_FME7.hpp"
#include "sound/s_MMC5.hpp"
#include "sound/s_N106.hpp"
#include "sound/s_VRC6.hpp"
#include "sound/s_VRC7.hpp"

namespace {

void no_irq() {}

// Sets up the same load for each benchmark before a chip is attached: memory for the DMC to fetch
// from, a new sound unit at 16000 Hz and 60 frames, then the register writes that start the
// channels.
void start_apu() {
    // Static because readpages keeps pointers into this array, and DMC fetches go on reading
    // through them after the function has returned.
    static std::array<u8, 0x10000> mem;
    static dead6502data_t ctx;
    // 37 is odd, so each run of 256 bytes holds every value once (11, 48, 85 and so on) and the
    // DMC gets changing bits to play.
    for (size_t i = 0; i < mem.size(); i++) mem[i] = static_cast<u8>(i * 37 + 11);
    for (int page = 0; page < 16; page++) ctx.readpages[page] = mem.data() + page * 4096;
    dead6502_setdata(&ctx);
    config.soundenabled = 1;
    apu_t *apu = apu_create(0, 16000, 60, 16, no_irq);
    apu_setcontext(apu);
    // $4015 comes first because a length counter loads only while its channel is enabled. $4010 =
    // $4F sets the loop bit and rate 15, and $4013 = $FF makes the sample 255 * 16 + 1 = 4081
    // bytes long.
    const std::array<std::pair<u32, u8>, 16> writes = {{{0x4015, 0x1F},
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
                                                        {0x4013, 0xFF}}};
    for (auto [a, v] : writes) apu_write(a, v);
    apu_disable();
}

// Periods, so a smaller value is a higher note: 427 down to 213 spans one octave. All fit in 9
// bits, which leaves 0 or 1 for a high register.
constexpr u16 notes[8] = {0x1AB, 0x17C, 0x152, 0x13F, 0x11C, 0x0FD, 0x0E1, 0x0D5};

// Three VRC6 voices changing note every 8 frames.
void vrc6_frame(int frame) {
    // The chip holds its registers between writes, so the frames in between cost synthesis only.
    // Frame 0 passes the test and starts the tune.
    if (frame % 8) return;
    const int n = frame / 8;
    for (int c = 0; c < 3; c++) {
        const u32 base = 0x9000 + 0x1000 * static_cast<u32>(c);
        // The voices sit three notes apart and wrap through the mask. The first two take twice the
        // period: at frame 8 voice 1 reads notes[4] = 0x11C, doubles it to 0x238 and writes 0x38,
        // then 0x82.
        const u16 p = static_cast<u16>(notes[(n + c * 3) & 7] << (c == 2 ? 0 : 1));
        VRC6sound_Write(base, c == 2 ? 0x1C : static_cast<u8>(0x48 + c * 0x10));
        VRC6sound_Write(base + 1, static_cast<u8>(p));
        // Bit 7 enables the voice; without it the period would be set but nothing would sound.
        VRC6sound_Write(base + 2, static_cast<u8>(0x80 | p >> 8));
    }
}

// Six FM voices on several instruments, keyed again every 16 frames.
void vrc7_frame(int frame) {
    if (frame % 16) return;
    const int n = frame / 16;
    for (int c = 0; c < 6; c++) {
        // The register number has to be latched at $9010 before its value goes to $9030.
        auto reg = [](u8 r, u8 v) {
            VRC7sound_Write(0x9010, r);
            VRC7sound_Write(0x9030, v);
        };
        // Ranges from 288 to 423, so it needs 9 bits: the low eight go to $10 + c and the ninth
        // into bit 0 of $20 + c.
        const u16 f = static_cast<u16>(0x120 + ((n * 3 + c * 5) & 15) * 9);
        // Releases the key first. A new attack needs the key bit to go from 0 to 1, so without
        // this the later notes would only change pitch.
        reg(static_cast<u8>(0x20 + c), 0);
        // Gives instruments 1 to 15 in the high nibble, never 0, which is the custom patch that
        // this tune does not define. The low nibble is the attenuation.
        reg(static_cast<u8>(0x30 + c), static_cast<u8>((1 + (c * 3 + n) % 15) << 4 | 2));
        reg(static_cast<u8>(0x10 + c), static_cast<u8>(f));
        // Written last, since it sets the key bit. For c = 1 and n = 0, f is 0x14D, so $11 gets
        // 0x4D and $21 gets 0x10 | 4 << 1 | 1 = 0x19.
        reg(static_cast<u8>(0x20 + c), static_cast<u8>(0x10 | (3 + c % 3) << 1 | f >> 8));
    }
}

// Held tones with every channel of the chip sounding.
void fme7_frame(int frame) {
    if (frame) return;
    // Register 7 is active low: 0x30 leaves all three tones on and the noise on the first channel
    // only. The 0x10 in register 9 puts the second channel on the envelope, and shape 0x0E
    // repeats, so that volume keeps moving without further writes.
    const u8 regs[][2] = {{0, 200}, {2, 150},  {4, 100}, {6, 7},     {7, 0x30},
                          {8, 12},  {9, 0x10}, {10, 10}, {11, 0x80}, {13, 0x0E}};
    for (const auto &r : regs) {
        FME7sound_Write(0xC000, r[0]);
        FME7sound_Write(0xE000, r[1]);
    }
}

void n106_frame(int frame) {
    if (frame) return;
    // Each poke sets its own address. Addresses stay at $7F or below, so bit 7, the auto-increment
    // flag, is never set.
    auto poke = [](u8 a, u8 v) {
        N106sound_Write(0xF800, a);
        N106sound_Write(0x4800, v);
    };
    // b * 17 repeats b in both nibbles (5 gives 0x55), so the 16 bytes hold a rising ramp of 32
    // four-bit samples.
    for (u8 b = 0; b < 16; b++) poke(b, static_cast<u8>(b * 17));
    for (int k = 0; k < 8; k++) {
        const u8 base = static_cast<u8>(0x40 + k * 8);
        poke(base, static_cast<u8>(0x40 + k * 16));
        poke(base + 2, 0x10);
        // The length field counts down from 256: 256 - 0xE0 = 32 samples, exactly the ramp written
        // above.
        poke(base + 4, 0xE0);
        // For k = 7 this is address $7F, whose bits 4 to 6 hold the number of active channels less
        // one. 0x7F therefore turns on all eight, besides giving this one volume 15.
        poke(base + 7, static_cast<u8>(k == 7 ? 0x7F : 10));
    }
}

void fds_frame(int frame) {
    if (frame) return;
    // Wave memory takes writes only while bit 7 of $4089 is set, and the wave plays again once it
    // is cleared, so the fill must stay between the two writes.
    FDSsound_Write(0x4089, 0x80);
    for (int i = 0; i < 64; i++) FDSsound_Write(0x4040 + i, static_cast<u8>((i * 7) & 63));
    FDSsound_Write(0x4089, 0x00);
    FDSsound_Write(0x4080, 0xA0);
    // The modulation table accepts $4088 only while the modulator is halted by bit 7 here. The
    // later write of 0 to $4087 lets it run, so it has to follow the 32 table writes.
    FDSsound_Write(0x4087, 0x80);
    for (int i = 0; i < 32; i++) FDSsound_Write(0x4088, static_cast<u8>(i & 7));
    FDSsound_Write(0x4084, 0x90);
    FDSsound_Write(0x4086, 0x20);
    FDSsound_Write(0x4087, 0x00);
    FDSsound_Write(0x4082, 0x07);
    // Completes the pitch 0x407 = 1031, about 440 Hz before modulation; the clear bit 7 lets the
    // wave run.
    FDSsound_Write(0x4083, 0x04);
}

void mmc5_frame(int frame) {
    if (frame % 8) return;
    // Enables both pulses before $5003 and $5007 load their length counters. The volume bytes 0xB8
    // and 0x78 set the halt bit, so the notes do not run out between changes.
    MMC5sound_Write(0x5015, 0x03);
    MMC5sound_Write(0x5000, 0xB8);
    MMC5sound_Write(0x5002, static_cast<u8>(notes[(frame / 8) & 7]));
    MMC5sound_Write(0x5003, static_cast<u8>(notes[(frame / 8) & 7] >> 8));
    MMC5sound_Write(0x5004, 0x78);
    MMC5sound_Write(0x5006, static_cast<u8>(notes[(frame / 8 + 2) & 7]));
    MMC5sound_Write(0x5007, static_cast<u8>(notes[(frame / 8 + 2) & 7] >> 8));
}

// One frame of the sound unit: brought up to the frame's last CPU cycle, then its samples handed on.
// Out of line, so callgrind can count its instructions per call.
[[gnu::noinline]] void sound_frame() {
    static u64 cycle;
    // 29780 2/3 cycles rounded up, so 600 frames run 200 cycles over.
    cycle += 29781;
    apu_run(cycle);
    apu_endframe();
}

// The tune runs before the frame counter moves on, so it sees frame 0 first; the tunes that write
// their registers once rely on that. Its writes fall inside the timed loop but outside
// sound_frame.
void run(benchmark::State &state, u8 chip, void (*tune)(int)) {
    start_apu();
    expsound_attach(chip);
    int frame = 0;
    for (auto _ : state) {
        if (tune) tune(frame);
        frame++;
        sound_frame();
        benchmark::ClobberMemory();
    }
    // Detaches the chip so that it does not add to the next benchmark's frames.
    expsound_attach(0);
}

// A fixed count, so callgrind's total over sound_frame divides into frames (bench/chips_callgrind.sh).
constexpr int FRAMES = 600;

void BM_frame_no_chip(benchmark::State &state) { run(state, 0, nullptr); }
void BM_frame_vrc6_tune(benchmark::State &state) { run(state, EXP_VRC6, vrc6_frame); }
void BM_frame_vrc7_tune(benchmark::State &state) { run(state, EXP_VRC7, vrc7_frame); }
void BM_frame_fme7_tones(benchmark::State &state) { run(state, EXP_FME7, fme7_frame); }
void BM_frame_n106_tones(benchmark::State &state) { run(state, EXP_N106, n106_frame); }
void BM_frame_fds_tone(benchmark::State &state) { run(state, EXP_FDS, fds_frame); }
void BM_frame_mmc5_tune(benchmark::State &state) { run(state, EXP_MMC5, mmc5_frame); }
BENCHMARK(BM_frame_no_chip)->Iterations(FRAMES);
BENCHMARK(BM_frame_fme7_tones)->Iterations(FRAMES);
BENCHMARK(BM_frame_n106_tones)->Iterations(FRAMES);
BENCHMARK(BM_frame_fds_tone)->Iterations(FRAMES);
BENCHMARK(BM_frame_mmc5_tune)->Iterations(FRAMES);
// 600 frames give this tune 75 note changes; the VRC7 tune below keys its voices 38 times.
BENCHMARK(BM_frame_vrc6_tune)->Iterations(FRAMES);
BENCHMARK(BM_frame_vrc7_tune)->Iterations(FRAMES);

}  // namespace
