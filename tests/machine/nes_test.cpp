// The machine record: init, load, reset, the I/O page (sound registers, DMA, controller ports).
#include "machine/nes.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "fds/hle_fds.hpp"
#include "fds/nes_fds.hpp"
#include "input/exp_arkanoid.hpp"
#include "input/exp_studykeyboard.hpp"
#include "input/joypad0.hpp"
#include "input/joypad02.hpp"
#include "input/joypad1.hpp"
#include "input/joypad13.hpp"
#include "input/powerpad.hpp"
#include "input/zapper.hpp"
#include "machine/memory.hpp"
#include "shell/config.hpp"
#include "test_support.hpp"

namespace {

// Drives the global machine record through its public calls and checks what it stores, maps and
// forwards. A counting board and a small NOP program let the tests see resets, while three
// recording port devices show which callbacks the I/O page makes and in what order. The fixture
// attaches the program before each test and detaches it afterwards. The load test at the end works
// without the fixture, so it restores the configuration and unloads by itself.
int resets;
int lasthard;
// Maps the same 16 KB bank into both halves of $8000-$FFFF. The upper copy is what makes the reset
// vector readable, so the expected start address depends on these calls.
void countreset(int hard) {
    resets++;
    lasthard = hard;
    mem_setprg16(8, 0);
    mem_setprg16(12, 0);
}
const mapper_t testboard = {0, countreset, nullptr, nullptr, nullptr};

// A 16 KB program: NOP at $C000, reset vector $C000.
struct machine : ::testing::Test {
    std::vector<u8> prg = std::vector<u8>(16384, 0xEA);
    rom_t rom{};
    void SetUp() override {
        // Offset 0x3FFC of the bank appears at $FFFC. The vector is stored low byte first, so
        // 0x00, 0xC0 gives $C000.
        prg[0x3FFC] = 0x00;
        prg[0x3FFD] = 0xC0;
        // Cleared before attaching because attaching already performs one hard reset, which the
        // tests count as the first.
        resets = 0;
        attach_prg(rom, prg, &testboard);
    }
    void TearDown() override {
        nes_unload();
        // Port devices survive nes_init, so a device left attached here would still be there in
        // the next test.
        nes_setinput(0, 0);
        nes_setinput(1, 0);
        nes_setexp(0);
    }
};

// A fake port device that records what the machine tells it.
struct fakedev_t {
    std::vector<u8> writes;
    int strobes = 0;
    int updates = 0;
    u8 value = 0;
};
// File-level state, since the device callbacks take no context argument; the template number picks
// the record each one uses.
fakedev_t fake[3];
std::string order;

template <int N>
u8 fake_read() {
    return fake[N].value;
}
template <int N>
void fake_write(u8 v) {
    fake[N].writes.push_back(v);
    // Writes add a digit and strobes a letter to one shared string, so the order across devices
    // can be checked as well as the counts.
    order += static_cast<char>('0' + N);
}
template <int N>
void fake_strobe() {
    fake[N].strobes++;
    order += static_cast<char>('a' + N);
}
template <int N>
void fake_update() {
    fake[N].updates++;
}
const input_device_t fakedevs[3] = {
    {fake_read<0>, fake_write<0>, fake_strobe<0>, fake_update<0>},
    {fake_read<1>, fake_write<1>, fake_strobe<1>, fake_update<1>},
    {fake_read<2>, fake_write<2>, fake_strobe<2>, fake_update<2>},
};

void attach_fakes() {
    for (auto &f : fake) f = fakedev_t{};
    order.clear();
    // Set directly rather than through nes_setinput, which only selects devices by type number.
    nes->inputdev[0] = &fakedevs[0];
    nes->inputdev[1] = &fakedevs[1];
    nes->expdev = &fakedevs[2];
}

TEST_F(machine, reset_builds_the_baseline_map_and_calls_the_board) {
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(lasthard, 1);
    EXPECT_EQ(nes->cpu.pc, 0xC000);
    EXPECT_EQ(nes->cpu.s, 0xFF);
    EXPECT_EQ(nes->cpu.p, 0x24);
    nes->ram[5] = 9;
    nes_reset(0);  // the reset button keeps RAM
    EXPECT_EQ(lasthard, 0);
    EXPECT_EQ(nes->ram[5], 9);
    nes_reset(1);
    EXPECT_EQ(nes->ram[5], 0);
    // Boards' handlers from before are gone after a reset.
    mem_setread(6, nes_read_rom);
    nes_reset(1);
    EXPECT_EQ(nes->cpu.readfuncs[6], nullptr);
}

TEST_F(machine, reset_without_an_image_does_nothing) {
    nes_unload();
    nes->cpu.pc = 0x1234;
    nes_reset(1);
    // Still the one reset from SetUp: the board was not called again.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(nes->cpu.pc, 0x1234);
}

TEST_F(machine, init_clears_up_to_saturation_and_keeps_bios_and_ports) {
    u8 bios[16];
    nes->disksys = bios;
    nes->inputdev[0] = &dev_zapper;
    nes->last4016 = 1;
    nes->apuregs[3] = 7;
    const config_t saved = config;
    config.palhue = 7;
    config.palsat = 11;
    nes_init();
    EXPECT_EQ(nes->rom, nullptr);
    EXPECT_EQ(nes->mapper, nullptr);
    EXPECT_EQ(nes->last4016, 0);
    EXPECT_EQ(nes->apuregs[3], 0);
    EXPECT_EQ(nes->hue, 7);
    EXPECT_EQ(nes->saturation, 11);
    EXPECT_EQ(nes->disksys, bios);
    EXPECT_EQ(nes->inputdev[0], &dev_zapper);
    EXPECT_EQ(dead6502_getdata(), &nes->cpu);
    // nes_init keeps this pointer, so it must be cleared before the local array goes out of scope.
    nes->disksys = nullptr;
    config = saved;
}

TEST_F(machine, strobe_fires_on_the_falling_edge_only) {
    attach_fakes();
    nes_write_4000(0x4016, 0);
    nes_write_4000(0x4016, 0);
    EXPECT_EQ(fake[0].strobes + fake[1].strobes + fake[2].strobes, 0);
    nes_write_4000(0x4016, 1);
    EXPECT_EQ(fake[0].strobes, 0);
    nes_write_4000(0x4016, 0);
    // Four register writes each reach devices 0, 1 and 2. The strobes follow only after the last
    // write has been delivered to all three.
    EXPECT_EQ(order, "012012012012abc");
    nes_write_4000(0x4016, 2);  // bit 0 clear: no edge
    EXPECT_EQ(fake[1].strobes, 1);
    // Devices receive the whole byte, not just bit 0, and also receive writes that cause no
    // strobe.
    EXPECT_EQ(fake[2].writes, (std::vector<u8>{0, 0, 1, 0, 2}));
    EXPECT_EQ(nes->last4016, 2);
}

TEST_F(machine, port_reads_combine_devices) {
    attach_fakes();
    fake[0].value = 0x41;
    fake[1].value = 0x08;
    fake[2].value = 0x10;
    EXPECT_EQ(dead6502_read(0x4016), 0x41);
    // $4017 ORs port 2 with the expansion device: 0x08 | 0x10 = 0x18.
    EXPECT_EQ(dead6502_read(0x4017), 0x18);
    EXPECT_EQ(dead6502_read(0x4000), 0x40);
    // Devices with only a read operation are fine for writes and strobes.
    nes->inputdev[0] = &dev_none;
    nes_write_4000(0x4016, 1);
    nes_write_4000(0x4016, 0);
    EXPECT_EQ(dead6502_read(0x4016), 0);
}

TEST_F(machine, frame_updates_the_port_devices) {
    attach_fakes();
    nes_frame();
    EXPECT_EQ(fake[0].updates, 1);
    EXPECT_EQ(fake[1].updates, 1);
    EXPECT_EQ(fake[2].updates, 0);
}

TEST_F(machine, sound_registers_are_recorded) {
    // Each register gets its own low address byte, so a value stored in the wrong slot shows up.
    // The pass over $4014 also starts a DMA, from page $14, which is mirrored work RAM.
    for (u32 a = 0x4000; a <= 0x4017; a++) nes_write_4000(a, static_cast<u8>(a));
    for (u32 a = 0x4000; a <= 0x4013; a++) EXPECT_EQ(nes->apuregs[a & 0x1F], static_cast<u8>(a));
    EXPECT_EQ(nes->apuregs[0x14], 0);  // the DMA register is not a sound register
    EXPECT_EQ(nes->apuregs[0x15], 0x15);
    EXPECT_EQ(nes->apuregs[0x17], 0x17);  // the frame counter's, kept for the state
}

int dmareads;
// Returns a value derived from the low address byte, so each of the 256 bytes in a page is
// distinct and a shifted copy is noticed.
u8 dma_source(u32 addr) {
    dmareads++;
    return static_cast<u8>(addr ^ 0x5A);
}

// The copy starts at the sprite-memory address of $2003, wraps, and leaves the address as it was.
TEST_F(machine, sprite_dma_reads_through_handlers_and_burns_512_cycles) {
    mem_setread(5, dma_source);
    dmareads = 0;
    nes->spraddr = 0x80;
    nes_write_4000(0x4014, 0x57);
    EXPECT_EQ(dmareads, 256);
    // Source byte 0 lands at 0x80 as 0x5A; byte 128 wraps to sprite address 0, and byte 255 ends
    // at 0x7F as 0xA5.
    for (int i = 0; i < 256; i++) ASSERT_EQ(nes->sprmem[(0x80 + i) & 255], static_cast<u8>((0x5700 + i) ^ 0x5A)) << i;
    EXPECT_EQ(nes->spraddr, 0x80);
    // 512 cycles for the copy plus 2 for the NOP itself.
    EXPECT_EQ(dead6502_step(), 514u);  // the next NOP carries the burn
    // A DMA from work RAM sees its mirror.
    nes->spraddr = 0;
    nes->ram[0x10] = 0x99;
    // Page $08 starts at $0800, the mirror of $0000, so $0810 supplies the byte placed in
    // ram[0x10].
    nes_write_4000(0x4014, 0x08);
    EXPECT_EQ(nes->sprmem[0x10], 0x99);
}

TEST_F(machine, port_device_types) {
    struct typecase_t {
        int type;
        const input_device_t *port1, *port2;
    };
    // Types 1 and 5 pick a different device for each port, types 2 and 3 share one. Unassigned
    // numbers, including negative ones, fall back to dev_none, never to a null pointer.
    const typecase_t cases[] = {
        {0, &dev_none, &dev_none},         {1, &dev_joypad0, &dev_joypad1}, {2, &dev_zapper, &dev_zapper},
        {3, &dev_powerpad, &dev_powerpad}, {4, &dev_none, &dev_none},       {5, &dev_joypad02, &dev_joypad13},
        {6, &dev_none, &dev_none},         {-1, &dev_none, &dev_none},
    };
    for (const typecase_t &c : cases) {
        nes_setinput(0, c.type);
        nes_setinput(1, c.type);
        EXPECT_EQ(nes->inputdev[0], c.port1) << c.type;
        EXPECT_EQ(nes->inputdev[1], c.port2) << c.type;
    }
    const std::pair<int, const input_device_t *> exps[] = {
        {0, &dev_none}, {1, &dev_none}, {2, &exp_arkanoid}, {3, &dev_none}, {4, &exp_studykeyboard}, {5, &dev_none},
    };
    for (auto &[type, dev] : exps) {
        nes_setexp(type);
        EXPECT_EQ(nes->expdev, dev) << type;
    }
    ::testing::internal::CaptureStdout();
    nes_setinput(1, 2);
    nes_setexp(4);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "device 1 set to type 2\nexpansion device set to type 4\n");
}

TEST(machine_load, board_choice_and_messages) {
    const config_t saved = config;
    rom_t rom{};
    rom.mapper = 12;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(nes_load(&rom), 1);
    // Only the end of the output is compared, so loading may print other text first.
    EXPECT_THAT(::testing::internal::GetCapturedStdout(), ::testing::EndsWith("ines mapper 12 not supported\n"));
    EXPECT_EQ(nes->rom, nullptr);

    // With -1 the board is looked up by name instead of by number.
    rom.mapper = -1;
    std::strcpy(rom.board, "NES-NOSUCHROM");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(nes_load(&rom), 1);
    EXPECT_THAT(::testing::internal::GetCapturedStdout(),
                ::testing::EndsWith("unif board 'NES-NOSUCHROM' not supported\n"));
    EXPECT_EQ(nes->rom, nullptr);

    // The unknown board name is still in the record, yet loading succeeds: a mapper number of 0
    // takes precedence over it.
    rom.mapper = 0;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(nes_load(&rom), 0);
    EXPECT_THAT(::testing::internal::GetCapturedStdout(), ::testing::EndsWith("ines mapper 0 loaded\n"));
    EXPECT_EQ(nes->rom, &rom);
    EXPECT_EQ(nes->mapper, mapper_init_ines(0));

    rom.mapper = 20;
    // For mapper 20 this setting chooses between the two disk mappers. It is read at load time, so
    // each change needs another nes_load.
    config.fdsbios = 1;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(nes_load(&rom), 0);
    EXPECT_THAT(::testing::internal::GetCapturedStdout(), ::testing::EndsWith("hle fds mapper loaded\n"));
    EXPECT_EQ(nes->mapper, &mapper_hle_fds);
    config.fdsbios = 0;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(nes_load(&rom), 0);
    EXPECT_THAT(::testing::internal::GetCapturedStdout(), ::testing::EndsWith("fds mapper loaded\n"));
    EXPECT_EQ(nes->mapper, &mapper_fds);
    config = saved;
    // The machine holds a pointer to the local rom, so it must be detached before the test
    // returns.
    nes_unload();
    EXPECT_EQ(nes->mapper, nullptr);
}

}  // namespace
