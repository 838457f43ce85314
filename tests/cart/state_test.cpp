// Every board's state payload brings back the mapping it was saved with, through the board's sync.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "cart/board_support.hpp"
#include "cart/cart_support.hpp"
#include "cart/mapper_ines.hpp"
#include "cart/mapper_unif.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"

namespace {

// The tests record which memory each CPU and PPU page points at, save a board's payload, disturb
// the board, load the payload and compare the pages again. Pointers are compared instead of bytes,
// so two banks with equal contents still count as different, but a snapshot means something only
// while the same image stays attached. One test pins payload sizes for chosen boards, one the
// layout of the plain latch, one sweeps the iNES table with random writes, and the last loads
// arbitrary payloads and relies on the sanitizers.
struct snapshot_t {
    std::array<u8 *, 16> cpu;
    // Twelve 1 KB pages cover the eight pattern pages and the four nametables, so a lost mirroring
    // setting fails the comparison as well.
    std::array<u8 *, 12> ppu;
    bool operator==(const snapshot_t &) const = default;
};

snapshot_t snapshot() {
    snapshot_t s;
    for (int i = 0; i < 16; i++) s.cpu[i] = nes->cpu.readpages[i];
    for (int i = 0; i < 12; i++) s.ppu[i] = nes->ppureadpages[i];
    return s;
}

// The writes go over the bus in list order, which matters for boards that select a register first
// and then write its data, as iNES 4 does with $8000 and $8001.
void apply(const std::vector<bus_write_t> &writes) {
    for (const bus_write_t &w : writes) dead6502_write(w.addr, w.value);
}

}  // namespace

TEST(BoardState, PayloadRestoresTheMapping) {
    const size_t K = 1024;
    struct row_t {
        const char *name;
        std::string image;
        // The first list builds the mapping to save, the second one must move it. For iNES 2 the
        // payload is taken with bank 5 mapped, the second write maps bank 2, and the load has to
        // bring 5 back.
        std::vector<bus_write_t> first, second;
        int bytes;  // payload size: nothing past it is touched
    } rows[] = {
        {"iNES 1", ines_image(16, 16, 1), mmc1_serial(0x8000, 0x1B) + mmc1_serial(0xE000, 6) + mmc1_serial(0xA000, 9),
         mmc1_serial(0x8000, 0x0C) + mmc1_serial(0xE000, 1) + mmc1_serial(0xA000, 2), 7},
        {"iNES 2", ines_image(8, 0, 2), {{0x8000, 5}}, {{0x8000, 2}}, 3},
        {"iNES 3", ines_image(2, 4, 3), {{0x8000, 3}}, {{0x8000, 1}}, 3},
        {"iNES 4",
         ines_image(16, 16, 4),
         {{0x8000, 0xC6}, {0x8001, 9}, {0xA000, 1}},
         {{0x8000, 0x06}, {0x8001, 2}},
         16},
        {"iNES 7", ines_image(8, 0, 7), {{0x8000, 0x12}}, {{0x8000, 0x01}}, 3},
        {"iNES 9", ines_image(8, 16, 9), {{0xA000, 3}, {0xB000, 7}, {0xF000, 1}}, {{0xA000, 1}, {0xB000, 2}}, 8},
        {"iNES 10", ines_image(8, 16, 10), {{0xA000, 3}, {0xB000, 7}}, {{0xA000, 1}, {0xB000, 2}, {0xF000, 1}}, 8},
        {"iNES 13", ines_image(2, 0, 13), {{0x8000, 2}}, {{0x8000, 1}}, 3},
        {"iNES 34", ines_image(4, 2, 34), {{0x8000, 2}}, {{0x8000, 1}}, 3},
        {"iNES 66", ines_image(8, 4, 66), {{0x8000, 0x21}}, {{0x8000, 0x12}}, 3},
        {"iNES 105", ines_image(16, 0, 105), mmc1_serial(0xA000, 0x14), mmc1_serial(0xA000, 0x02), 14},
        {"NES-UOROM", unif_image("NES-UOROM", 256 * K, 0), {{0x8000, 9}}, {{0x8000, 4}}, 3},
        {"NES-CNROM", unif_image("NES-CNROM", 32 * K, 32 * K), {{0x8000, 3}}, {{0x8000, 1}}, 3},
        {"NES-AOROM", unif_image("NES-AOROM", 256 * K, 0), {{0x8000, 0x15}}, {{0x8000, 0x02}}, 3},
        {"NES-BNROM", unif_image("NES-BNROM", 128 * K, 0), {{0x8000, 3}}, {{0x8000, 1}}, 3},
        {"HVC-UN1ROM", unif_image("HVC-UN1ROM", 128 * K, 0), {{0x8000, 0x08}}, {{0x8000, 0x14}}, 3},
        {"NES-SKROM", unif_image("NES-SKROM", 256 * K, 128 * K), mmc1_serial(0xE000, 4), mmc1_serial(0xE000, 2), 7},
        {"NES-TSROM", unif_image("NES-TSROM", 256 * K, 128 * K), {{0x8000, 6}, {0x8001, 9}}, {{0x8001, 3}}, 16},
        {"NES-PNROM", unif_image("NES-PNROM", 128 * K, 128 * K), {{0xA000, 3}}, {{0xA000, 5}}, 8},
        {"NES-FJROM", unif_image("NES-FJROM", 128 * K, 64 * K), {{0xA000, 3}}, {{0xA000, 5}}, 8},
        {"iNES 75", ines_image(8, 16, 75), {{0x8000, 3}, {0x9000, 6}, {0xE000, 2}}, {{0x9000, 1}}, 6},
        {"iNES 22", ines_image(8, 32, 22), {{0xB003, 2}, {0x8000, 4}}, {{0xB003, 0}, {0x9000, 1}}, 11},
        {"iNES 21: the swap mode", ines_image(16, 32, 21), {{0xA000, 5}, {0x9004, 2}, {0x9000, 3}}, {{0x9004, 0}}, 23},
        {"iNES 25", ines_image(16, 32, 25), {{0xC003, 5}, {0xF001, 2}}, {{0xC003, 1}}, 23},
        {"iNES 24", ines_image(16, 32, 24), {{0x8000, 3}, {0xE003, 9}, {0xB003, 8}}, {{0xB003, 0}}, 21},
        {"iNES 26", ines_image(16, 32, 26), {{0xC000, 3}, {0xE001, 9}}, {{0xE001, 1}}, 21},
        {"iNES 85: the third PRG bank", ines_image(16, 32, 85), {{0x9000, 3}, {0xE000, 2}}, {{0x9000, 5}}, 22},
        {"iNES 73", ines_image(8, 0, 73), {{0xF000, 3}}, {{0xF000, 5}}, 6},
        {"iNES 69",
         ines_image(16, 32, 69),
         {{0x8000, 8}, {0xA000, 0xC0}, {0x8000, 2}, {0xA000, 9}},
         {{0xA000, 3}, {0x8000, 8}, {0xA000, 4}},
         19},
        {"iNES 19", ines_image(16, 32, 19), {{0x9000, 0xE5}, {0xC000, 0xE1}, {0xE000, 3}}, {{0xE800, 0x40}}, 148},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        rom_t *rom = attach(put_file("state.bin", r.image));
        ASSERT_NE(rom, nullptr);
        // The hook is called directly below, so a board without one must stop the test here.
        ASSERT_NE(nes->mapper->state, nullptr);
        apply(r.first);
        snapshot_t want = snapshot();
        u8 payload[256];
        // The 0xEE fill marks untouched bytes: after the save, everything from r.bytes on must
        // still hold it. A board that saves one more field needs its row's size raised.
        std::memset(payload, 0xEE, sizeof(payload));
        nes->mapper->state(1, payload);
        for (int i = r.bytes; i < 256; i++) ASSERT_EQ(payload[i], 0xEE) << "byte " << i;
        apply(r.second);
        // Without this check a row whose second writes change nothing could pass even if loading
        // did nothing.
        EXPECT_FALSE(snapshot() == want) << "the second writes should change the mapping";
        // The hard reset also clears what the second writes left in the registers, so the mapping
        // can only come from the payload.
        nes_reset(1);
        nes->mapper->state(0, payload);
        EXPECT_TRUE(snapshot() == want);
        detach(rom);
    }
}

TEST(BoardState, LatchPayloadLayout) {
    rom_t *rom = attach(put_file("latch.nes", ines_image(8, 0, 2)));
    ASSERT_NE(rom, nullptr);
    // The address is latched along with the value, low byte first: $C2A4 is saved as 0xA4, 0xC2.
    dead6502_write(0xC2A4, 6);
    u8 p[256] = {};
    nes->mapper->state(1, p);
    EXPECT_EQ(p[0], 6);
    EXPECT_EQ(p[1], 0xA4);
    EXPECT_EQ(p[2], 0xC2);
    EXPECT_EQ(p[3], 0);
    // Editing the value byte proves that loading maps from the payload: the window must move from
    // bank 6 to bank 3.
    p[0] = 3;
    nes->mapper->state(0, p);
    EXPECT_EQ(cpu_prgbank(8, 16384), 3);
    detach(rom);
}

// Every board with registers: a state taken after a burst of writes brings the same mapping back after other
// writes and a hard reset. Boards without a state hook must have nothing a write can change.
TEST(BoardState, EveryBoardRoundTrips) {
    // A fixed seed makes each run repeat the same writes, so a failure can be reproduced.
    u32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    auto burst = [&] {
        for (int i = 0; i < 64; i++) {
            // Addresses run from $4020 to $FFFF, which keeps the burst off the console's own PPU,
            // sound and controller registers.
            u32 addr = 0x4020 + next() % (0x10000 - 0x4020);
            dead6502_write(addr, static_cast<u8>(next()));
        }
    };
    for (const mapper_t *m : mapper_ines_table()) {
        // NROM has nothing to save.
        if (m->number == 0) continue;
        SCOPED_TRACE(m->number);
        rom_t *rom = attach(put_file("every.nes", ines_image(32, 32, m->number)));
        ASSERT_NE(rom, nullptr);
        burst();
        snapshot_t want = snapshot();
        // Without a hook there is nothing to load, so a second burst has to leave the pages
        // exactly as the first did.
        if (!m->state) {
            burst();
            EXPECT_TRUE(snapshot() == want) << "writes change the mapping, but nothing saves it";
            detach(rom);
            continue;
        }
        u8 payload[256] = {};
        m->state(1, payload);
        burst();
        // Burst and reset together replace the register contents, so a field missing from the
        // payload shows up as a wrong page if it affects the mapping.
        nes_reset(1);
        m->state(0, payload);
        EXPECT_TRUE(snapshot() == want);
        detach(rom);
    }
}

// Any payload, and any register writes and line calls after it, leave every board mapping inside its image:
// the sanitizers catch a page pointed past the end or a hang in a counter.
TEST(BoardState, EveryBoardTakesHostilePayloads) {
    const size_t K = 1024;
    std::vector<std::string> images;
    for (const mapper_t *m : mapper_ines_table()) images.push_back(ines_image(8, 16, m->number));
    for (const unif_board_t *b : mapper_unif_table()) images.push_back(unif_image(b->name, 128 * K, 64 * K));
    u32 seed = 99;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
    for (const std::string &image : images) {
        rom_t *rom = attach(put_file("hostile.bin", image));
        ASSERT_NE(rom, nullptr);
        for (int round = 0; round < 8; round++) {
            u8 payload[256];
            // Even rounds use 0xFF throughout, the largest value for every bank number and
            // counter; odd rounds use random bytes.
            for (u8 &b : payload) b = static_cast<u8>(round & 1 ? next() : 0xFF);
            if (nes->mapper->state) nes->mapper->state(0, payload);
            for (int i = 0; i < 64; i++) {
                // next() yields one byte here, so two draws are joined to reach the whole range
                // above $4020.
                const u16 addr = static_cast<u16>(0x4020 + ((next() << 8 | next()) % (0x10000 - 0x4020)));
                dead6502_write(addr, static_cast<u8>(next()));
                // Reads matter too, since some boards latch a register from them, as iNES 234
                // does.
                dead6502_read(addr);
            }
            // Calls 0 to 260 make up a whole frame, run with whatever counter values the payload
            // and writes left behind.
            if (nes->mapper->line)
                for (int l = 0; l <= 260; l++) nes->mapper->line(l, 341);
            // One read in each 4 KB page follows every CPU page once. The value is dropped: the
            // test fails through a sanitizer report or a hang, not through an expectation.
            for (int p = 0; p < 16; p++) (void)dead6502_read(static_cast<u32>(p) << 12);
        }
        detach(rom);
    }
}
