// The chips as a set: levels against the console's pulse, attaching and unloading, resets, the mix mask,
// clamping, and the chips' state block (round trip, hostile contents, machine states).
#include "sound/expansion.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "platform/file.hpp"
#include "shell/config.hpp"
#include "shell/vimbra.hpp"
#include "sound/apu.hpp"
#include "sound/chip_support.hpp"
#include "sound/s_FDS.hpp"
#include "sound/s_FME7.hpp"
#include "sound/s_MMC5.hpp"
#include "sound/s_N106.hpp"
#include "sound/s_VRC6.hpp"
#include "sound/s_VRC7.hpp"
#include "state/blocks.hpp"
#include "state/state.hpp"
#include "test_support.hpp"

namespace {

void vrc7_reg(u8 r, u8 v) {
    VRC7sound_Write(0x9010, r);
    VRC7sound_Write(0x9030, v);
}
void fme7_reg(u8 r, u8 v) {
    FME7sound_Write(0xC000, r);
    FME7sound_Write(0xE000, v);
}
void n106_poke(u8 a, u8 v) {
    N106sound_Write(0xF800, a);
    N106sound_Write(0x4800, v);
}

// Each chip's loudest single square-like tone near 440 Hz, as the common level measurements take it.
void tone_vrc6() {
    for (auto [a, v] : {std::pair<u32, u8>{0x9000, 0x7F}, {0x9001, 0xFD}, {0x9002, 0x80}}) VRC6sound_Write(a, v);
}
void tone_vrc7() {
    const u8 square[8] = {0x22, 0x21, 0x20, 0x07, 0xF0, 0xF0, 0x0F, 0x0F};
    for (u8 r = 0; r < 8; r++) vrc7_reg(r, square[r]);
    vrc7_reg(0x10, 0x22);
    vrc7_reg(0x30, 0x00);
    vrc7_reg(0x20, 0x19);
}
void tone_fds() {
    FDSsound_Write(0x4089, 0x80);
    for (int i = 0; i < 64; i++) FDSsound_Write(0x4040 + i, i < 32 ? 63 : 0);
    FDSsound_Write(0x4089, 0x00);
    FDSsound_Write(0x4080, 0xA0);
    FDSsound_Write(0x4087, 0x80);
    FDSsound_Write(0x4082, 0x07);
    FDSsound_Write(0x4083, 0x04);
}
void tone_mmc5() {
    for (auto [a, v] : {std::pair<u32, u8>{0x5015, 0x01}, {0x5000, 0xBF}, {0x5002, 0xFD}, {0x5003, 0x00}})
        MMC5sound_Write(a, v);
}
void tone_n106() {
    for (u8 b = 0; b < 8; b++) n106_poke(b, b < 4 ? 0xFF : 0x00);
    n106_poke(0x78, 0x1B);
    n106_poke(0x7A, 0x0F);
    n106_poke(0x7C, 0xF0);
    n106_poke(0x7E, 0x00);
    n106_poke(0x7F, 0x0F);
}
void tone_fme7() {
    fme7_reg(0, 127);
    fme7_reg(7, 0x3E);
    fme7_reg(8, 12);
}

struct Chip {
    const char *name;
    u8 bit;
    void (*tone)();
    double db;
};
const Chip chips[] = {
    {"VRC6", EXP_VRC6, tone_vrc6, 0.0}, {"VRC7", EXP_VRC7, tone_vrc7, 11.0}, {"FDS", EXP_FDS, tone_fds, 7.0},
    {"MMC5", EXP_MMC5, tone_mmc5, 0.0}, {"N163", EXP_N106, tone_n106, 11.0}, {"5B", EXP_FME7, tone_fme7, -1.3},
};

std::vector<double> play(int n) {
    return render([](int c) { return static_cast<double>(expsound_get(c)); }, n);
}

TEST(Expansion, LevelsAgainstTheConsolePulse) {
    for (const Chip &c : chips) {
        expsound_attach(c.bit);
        c.tone();
        play(4000);  // past attacks and the DC filter's settling
        EXPECT_NEAR(db_vs_pulse(play(16000)), c.db, 0.5) << c.name;
    }
    expsound_attach(0);
}

TEST(Expansion, AttachingUnloadsTheChipBefore) {
    expsound_attach(EXP_VRC7);
    EXPECT_NE(VRC7sound_Core(), nullptr);
    EXPECT_EQ(expsound_attached(), EXP_VRC7);
    expsound_attach(EXP_VRC6 | EXP_FME7);
    EXPECT_EQ(VRC7sound_Core(), nullptr);
    EXPECT_EQ(expsound_attached(), EXP_VRC6 | EXP_FME7);
    // The board interface does the same with one chip.
    apu_t *ctx = apu_create(0, 16000, 60, 16, nullptr);
    apu_setext(ctx, &vrc7);
    EXPECT_EQ(expsound_attached(), EXP_VRC7);
    EXPECT_NE(VRC7sound_Core(), nullptr);
    apu_setext(ctx, &fdssound);
    EXPECT_EQ(VRC7sound_Core(), nullptr);
    // A new machine starts without chips, and so does destroying it.
    apu_setext(ctx, &vrc7);
    apu_create(0, 16000, 60, 16, nullptr);
    EXPECT_EQ(VRC7sound_Core(), nullptr);
    EXPECT_EQ(expsound_attached(), 0);
    apu_setext(ctx, &n106);
    apu_destroy(&ctx);
    EXPECT_EQ(expsound_attached(), 0);
}

// A held FM note must not survive the machine's reset.
TEST(Expansion, ResetSilencesTheChips) {
    apu_t *ctx = apu_create(0, 16000, 60, 16, nullptr);
    apu_setcontext(ctx);
    apu_setext(ctx, &vrc7);
    tone_vrc7();
    EXPECT_GT(rms(play(2000)), 1000);
    apu_reset(0);
    play(100);
    EXPECT_LT(rms(play(2000)), 1);
    apu_destroy(&ctx);
}

// Channels off in the mix still run: the chip advances whatever is heard.
TEST(Expansion, ChipsAdvanceOutsideTheMix) {
    config.soundenabled = 1;
    apu_t *ctx = apu_create(0, 16000, 60, 16, nullptr);
    apu_setcontext(ctx);
    apu_setext(ctx, &vrc6);
    tone_vrc6();
    apu_setchan(5, 0);
    std::vector<i16> buf(256);
    // The chip's saved state shows where its counters stand.
    auto saved = [] {
        std::vector<u8> b(384);
        payload_t p = payload_open_sized(1, b.data(), static_cast<int>(b.size()));
        VRC6sound_State(p);
        return b;
    };
    const std::vector<u8> before = saved();
    apu_process(buf.data(), 256);
    EXPECT_EQ(buf, std::vector<i16>(256, 0));
    EXPECT_NE(saved(), before);
    apu_destroy(&ctx);
}

// Everything at once beyond the 16-bit range saturates instead of wrapping.
TEST(Expansion, FullLevelsClampInsteadOfWrapping) {
    apu_t *ctx = apu_create(0, 16000, 60, 16, nullptr);
    apu_setcontext(ctx);
    expsound_attach(0x3F);
    // Constant full levels: VRC6 constant-high pulses and 5B with tone and noise off.
    for (auto [a, v] : {std::pair<u32, u8>{0x9000, 0x8F}, {0x9002, 0x80}, {0xA000, 0x8F}, {0xA002, 0x80}})
        VRC6sound_Write(a, v);
    fme7_reg(7, 0x3F);
    for (u8 r = 8; r <= 10; r++) fme7_reg(r, 15);
    std::vector<i16> buf(64);
    apu_process(buf.data(), 64);
    // The chips' sum starts far beyond the range; the DC filter only then lets it sink.
    EXPECT_TRUE(buf[0] == 32767 || buf[0] == -32768) << buf[0];
    for (i16 v : buf) EXPECT_EQ(v < 0, buf[0] < 0);
    apu_destroy(&ctx);
}

void all_playing() {
    expsound_attach(0x3F);
    tone_vrc6();
    VRC6sound_Write(0xB000, 0x15);
    VRC6sound_Write(0xB002, 0x81);
    tone_vrc7();
    vrc7_reg(0x31, 0x30);
    vrc7_reg(0x11, 0x80);
    vrc7_reg(0x21, 0x17);
    tone_fds();
    FDSsound_Write(0x4087, 0x80);
    for (int i = 0; i < 32; i++) FDSsound_Write(0x4088, static_cast<u8>(i & 7));
    FDSsound_Write(0x4084, 0x88);
    FDSsound_Write(0x4086, 0x40);
    FDSsound_Write(0x4087, 0x00);
    tone_mmc5();
    MMC5sound_Write(0x5011, 0x40);
    tone_n106();
    tone_fme7();
    fme7_reg(6, 3);
    fme7_reg(7, 0x30);
    fme7_reg(9, 0x10);
    fme7_reg(11, 0x40);
    fme7_reg(13, 0x0E);
}

TEST(Expansion, StateBlockRoundTrip) {
    all_playing();
    play(1000);
    std::vector<u8> block(EXPSOUND_BLOCKSIZE);
    expsound_save(block.data());
    const std::vector<double> first = play(3000);
    ASSERT_EQ(expsound_load(block.data()), 0);
    EXPECT_EQ(play(3000), first);
    // Every chip's part fits its area: saving twice gives the same block, and nothing spills.
    std::vector<u8> again(EXPSOUND_BLOCKSIZE);
    ASSERT_EQ(expsound_load(block.data()), 0);
    expsound_save(again.data());
    EXPECT_EQ(again, block);
    // An unknown layout is refused before anything changes.
    block[0] = 9;
    EXPECT_EQ(expsound_check(block.data()), 1);
    EXPECT_EQ(expsound_load(block.data()), 1);
    expsound_attach(0);
}

// Random contents must leave every counter in range: playing afterwards ends and stays in bounds.
TEST(Expansion, HostileStateBlock) {
    std::mt19937 rng(17);
    for (int round = 0; round < 20; round++) {
        all_playing();
        std::vector<u8> block(EXPSOUND_BLOCKSIZE);
        for (u8 &b : block) b = static_cast<u8>(rng());
        block[0] = 1;
        block[1] = 0x3F;
        ASSERT_EQ(expsound_load(block.data()), 0);
        for (double v : render([](int c) { return static_cast<double>(expsound_get(c)); }, 400))
            ASSERT_LT(std::abs(v), 1 << 21);
    }
    expsound_attach(0);
}

// The machine: a board attaching a chip at reset, states carrying the chips' block, unloading.
void vrc7_board(int) {
    mem_setprg16(8, 0);
    mem_setprg16(12, 0);
    apu_setext(nes->apuctx, &vrc7);
}
const mapper_t vrc7board = {85, vrc7_board, nullptr, nullptr, nullptr};

TEST(Expansion, MachineStatesAndUnload) {
    file_init();
    config_defaults();
    std::vector<u8> prg(16384, 0xEA);
    prg[0x3FFC] = 0x00;
    prg[0x3FFD] = 0xC0;
    rom_t rom{};
    attach_prg(rom, prg, &vrc7board);
    ASSERT_EQ(expsound_attached(), EXP_VRC7);
    tone_vrc7();
    play(500);
    const std::string path = std::string(curdir) + "/chips.state";
    int h = file_open(path.c_str(), "uwb");
    nes_savestate(h);
    file_close(h);
    const std::string file = read_file(path);
    EXPECT_NE(file.find("EXPS"), std::string::npos);
    const std::vector<double> after = play(1000);
    // Loading brings the note back exactly; a state without the block leaves nothing sounding.
    vrc7_reg(0x20, 0x00);
    h = file_open(path.c_str(), "rb");
    EXPECT_EQ(nes_loadstate(h), 0);
    file_close(h);
    EXPECT_EQ(play(1000), after);
    const size_t at = file.find("EXPS");
    write_file(path, file.substr(0, at) + file.substr(at + 8 + EXPSOUND_BLOCKSIZE));
    h = file_open(path.c_str(), "rb");
    EXPECT_EQ(nes_loadstate(h), 0);
    file_close(h);
    play(200);
    EXPECT_LT(rms(play(1000)), 1);
    nes_unload();
    EXPECT_EQ(expsound_attached(), 0);
    EXPECT_EQ(VRC7sound_Core(), nullptr);
}

}  // namespace
