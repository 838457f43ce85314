// The event board (iNES 105): start-up lock, outer PRG switch, play timer and its DIP-switch state modes.
#include "ppu/event.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "cart/board_support.hpp"
#include "cart/cart_support.hpp"
#include "cart/chips/mmc1.hpp"
#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"
#include "machine/scheduler.hpp"

namespace {
struct EventBoard : ::testing::Test {
    rom_t *r = nullptr;
    void SetUp() override {
        r = attach(put_file("event.nes", ines_image(16, 0, 105)));
        nes->cpu.pending = 0;
    }
    void TearDown() override { detach(r); }
    void serial(u16 addr, u8 v) {
        for (bus_write_t w : mmc1_serial(addr, v)) dead6502_write(w.addr, w.value);
    }
    // Single steps until the machine clock has moved on by `cycles`; whether the timer asked for an IRQ.
    bool irq_after(int cycles) {
        // JMP $0000 in RAM with I set: 3 cycles a step, and a request stays pending.
        const u8 loop[] = {0x4C, 0x00, 0x00};
        std::memcpy(nes->ram, loop, sizeof loop);
        nes->cpu.pc = 0;
        nes->cpu.p |= 0x04;
        dead6502_write(0x4017, 0x40);  // the sound unit's frame interrupt off: only the timer may ask
        nes->cpu.pending = 0;
        const u64 until = sched_cycle() + static_cast<u64>(cycles);
        while (sched_cycle() < until) EXPECT_EQ(ppu_event_step(), 0);
        return nes->cpu.pending & 2;
    }
};
}  // namespace

TEST_F(EventBoard, StartupLockThenOuterSwitch) {
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sramsize, 8192u);
    EXPECT_EQ(r->vramsize, 8192u);
    EXPECT_EQ(cpu_prgbank(8, 32768), 0);
    EXPECT_EQ(ppu_chrbank(0, 8192, true), 0);
    serial(0xA000, 0x04);  // bit 4 stays low: still locked
    EXPECT_EQ(cpu_prgbank(8, 32768), 0);
    serial(0xA000, 0x14);  // bit 4 rises: unlocked, then 32 KB bank (R >> 1) & 3
    EXPECT_EQ(cpu_prgbank(8, 32768), 2);
    serial(0xA000, 0x02);
    EXPECT_EQ(cpu_prgbank(8, 32768), 1);
    serial(0xE000, 0x03);
    serial(0xA000, 0x08);  // MMC1 banking in the second 128 KB
    EXPECT_EQ(cpu_prgbank(8, 16384), 8 + 3);
    EXPECT_EQ(cpu_prgbank(12, 16384), 15);
    EXPECT_EQ(mmc1_getlowchr(), 0x08);
}

TEST_F(EventBoard, TimerCountsCpuCyclesUntilTheLimit) {
    ASSERT_NE(r, nullptr);
    u8 p[256] = {};
    nes->mapper->state(1, p);
    EXPECT_EQ(p[0], 4);  // dip
    EXPECT_EQ(p[1], 1);  // prglock
    EXPECT_EQ(p[2], 1);  // timer runs while CHR 0 bit 4 is low
    const u32 start = 0x28000000u - 100;
    for (int i = 0; i < 4; i++) p[3 + i] = static_cast<u8>(start >> (8 * i));
    nes->mapper->state(0, p);
    EXPECT_FALSE(irq_after(90));
    EXPECT_TRUE(irq_after(12));   // the limit is reached at its cycle, not at a line's end
    EXPECT_TRUE(irq_after(120));  // and the request repeats while it stays reached
    serial(0xA000, 0x10);         // bit 4 set: timer off and cleared
    EXPECT_FALSE(irq_after(30000));
    nes->mapper->state(1, p);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(p[3] | p[4] | p[5] | p[6], 0);
}

TEST_F(EventBoard, StatePayloadRoundTripsWithoutOpeningTheLock) {
    ASSERT_NE(r, nullptr);
    serial(0xA000, 0x14);  // unlocked, 32 KB bank 2
    u8 unlocked[256] = {};
    nes->mapper->state(1, unlocked);
    EXPECT_EQ(unlocked[1], 0);
    EXPECT_EQ(unlocked[7 + 1], 0x14);  // MMC1 payload follows the 7 board bytes
    nes_reset(1);
    EXPECT_EQ(cpu_prgbank(8, 32768), 0);
    nes->mapper->state(0, unlocked);
    EXPECT_EQ(cpu_prgbank(8, 32768), 2);
    // A locked state whose CHR 0 already has bit 4 must stay locked: loading is no rising edge.
    u8 locked[256];
    std::memcpy(locked, unlocked, sizeof(locked));
    locked[1] = 1;
    nes->mapper->state(0, locked);
    EXPECT_EQ(cpu_prgbank(8, 32768), 0);
}

TEST_F(EventBoard, DipSwitchModes) {
    ASSERT_NE(r, nullptr);
    u8 p[256] = {0x77};
    log_capture cap;
    nes->mapper->state(3, p);
    EXPECT_EQ(p[0], 4);
    p[0] = 0x0A;
    nes->mapper->state(2, p);
    p[0] = 0;
    nes->mapper->state(3, p);
    EXPECT_EQ(p[0], 0x0A);
    EXPECT_EQ(cap.text(), "dip = 77\ndip = A\ndip = 0\n");
    nes->mapper->state(1, p);
    EXPECT_EQ(p[0], 0x0A);
}
