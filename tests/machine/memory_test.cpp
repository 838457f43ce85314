// Page tables: bank arithmetic, unmapping, PPU-side mappings and the wrap of odd-sized areas.
#include "machine/memory.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"

namespace {

void noreset(int) {}
const mapper_t testboard = {0, noreset, nullptr, nullptr, nullptr};

// An image whose areas are exactly as large as their sizes, so a page past the end trips ASan.
struct image_t {
    rom_t rom{};
    std::vector<u8> prg, chr, chrcache, chrcache_hflip, vram, vramcache, vramcache_hflip, sram;

    void fill(std::vector<u8> &area, u32 size) {
        area.resize(size);
        for (u32 i = 0; i < size; i++) area[i] = static_cast<u8>(i >> 10);  // each byte names its 1 KB bank
    }

    image_t(u32 prgsize, u32 chrsize, u32 vramsize, u32 sramsize) {
        fill(prg, prgsize);
        fill(chr, chrsize);
        fill(chrcache, chrsize);
        fill(chrcache_hflip, chrsize);
        fill(vram, vramsize);
        fill(vramcache, vramsize);
        fill(vramcache_hflip, vramsize);
        fill(sram, sramsize);
        rom.prg = prgsize ? prg.data() : nullptr;
        rom.prgsize = prgsize;
        rom.prgmask = rom_createmask(prgsize);
        rom.chr = chrsize ? chr.data() : nullptr;
        rom.chrcache = chrsize ? chrcache.data() : nullptr;
        rom.chrcache_hflip = chrsize ? chrcache_hflip.data() : nullptr;
        rom.chrsize = chrsize;
        rom.chrmask = rom_createmask(chrsize);
        rom.vram = vramsize ? vram.data() : nullptr;
        rom.vramcache = vramsize ? vramcache.data() : nullptr;
        rom.vramcache_hflip = vramsize ? vramcache_hflip.data() : nullptr;
        rom.vramsize = vramsize;
        rom.vrammask = rom_createmask(vramsize);
        rom.sram = sramsize ? sram.data() : nullptr;
        rom.sramsize = sramsize;
        rom.srammask = rom_createmask(sramsize);
        nes_init();
        nes->rom = &rom;
        nes->mapper = &testboard;
        nes_reset(1);
    }
    ~image_t() { nes_unload(); }
};

bool inside(const u8 *p, const std::vector<u8> &area, u32 span) {
    return p >= area.data() && p + span <= area.data() + area.size();
}

TEST(memory, prg16_bank_folds_by_mask) {
    image_t img(32768, 8192, 0, 0);
    mem_setprg16(8, 3);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(nes->cpu.readpages[8 + i], img.prg.data() + 16384 + i * 4096);
        EXPECT_EQ(nes->cpu.opreadpages[8 + i], img.prg.data() + 16384 + i * 4096);
    }
    mem_setprg8(12, -1);  // boards name the last bank as -1
    EXPECT_EQ(nes->cpu.readpages[12], img.prg.data() + 24576);
    EXPECT_EQ(nes->cpu.readpages[13], img.prg.data() + 28672);
    mem_setprg4(15, 1);
    EXPECT_EQ(dead6502_read(0xF000), img.prg[4096]);
    // The ROM handler stays installed and no write pointer appears.
    EXPECT_EQ(nes->cpu.readfuncs[8], nes_read_rom);
    EXPECT_EQ(nes->cpu.writepages[8], nullptr);
}

TEST(memory, baseline_map_after_reset) {
    image_t img(16384, 8192, 0, 0);
    dead6502_write(0x0800, 0xA5);
    EXPECT_EQ(nes->ram[0], 0xA5);
    EXPECT_EQ(dead6502_read(0x1800), 0xA5);
    EXPECT_EQ(nes->cpu.readfuncs[4], nes_read_4000);
    EXPECT_EQ(nes->cpu.writefuncs[4], nes_write_4000);
    for (int page = 5; page < 8; page++) {
        EXPECT_EQ(nes->cpu.readfuncs[page], nullptr);
        EXPECT_EQ(nes->cpu.readpages[page], nullptr);
        EXPECT_EQ(dead6502_read(page << 12), 0);
    }
    for (int page = 8; page < 16; page++) EXPECT_EQ(nes->cpu.readfuncs[page], nes_read_rom);
}

u8 opfetch_handler(u32) { return 0xEA; }
int writes_seen;
void count_write(u32, u8) { writes_seen++; }

TEST(memory, unsetcpu8_keeps_the_opcode_handler) {
    image_t img(16384, 8192, 0, 8192);
    mem_setsram8(6, 0);
    dead6502_write(0x6000, 0x12);
    EXPECT_EQ(dead6502_read(0x6000), 0x12);
    EXPECT_EQ(nes->cpu.readfuncs[6], nes_read_mem);
    EXPECT_EQ(nes->cpu.writefuncs[7], nes_write_mem);
    mem_setread(7, opfetch_handler);
    mem_unsetcpu8(6);
    for (int page = 6; page < 8; page++) {
        EXPECT_EQ(nes->cpu.readpages[page], nullptr);
        EXPECT_EQ(nes->cpu.opreadpages[page], nullptr);
        EXPECT_EQ(nes->cpu.writepages[page], nullptr);
        EXPECT_EQ(nes->cpu.readfuncs[page], nullptr);
        EXPECT_EQ(nes->cpu.writefuncs[page], nullptr);
    }
    EXPECT_EQ(nes->cpu.opreadfuncs[7], opfetch_handler);
    EXPECT_EQ(dead6502_read(0x6000), 0);
    EXPECT_EQ(dead6502_read(0x7000), 0);
    dead6502_write(0x6000, 0x34);
    EXPECT_EQ(img.sram[0], 0x12);
    // An opcode fetch on page 7 still reaches the handler: $EA is NOP.
    nes->cpu.pc = 0x7000;
    EXPECT_EQ(dead6502_step(), 2u);
    EXPECT_EQ(nes->cpu.pc, 0x7001);
}

TEST(memory, sram_without_battery_ram_keeps_the_mapping) {
    image_t img(16384, 8192, 0, 0);
    mem_setwrite(6, count_write);
    mem_setsram8(6, 0);
    EXPECT_EQ(nes->cpu.readpages[6], nullptr);
    EXPECT_EQ(mem_getwrite(6), count_write);
    writes_seen = 0;
    dead6502_write(0x6000, 1);
    EXPECT_EQ(writes_seen, 1);
}

TEST(memory, handler_and_pointer_accessors) {
    image_t img(16384, 8192, 0, 0);
    u8 buffer[4096] = {};
    mem_setreadptr(5, buffer);
    mem_setwriteptr(5, buffer);
    EXPECT_EQ(mem_getreadptr(5), buffer);
    EXPECT_EQ(mem_getwriteptr(5), buffer);
    mem_setread(5, opfetch_handler);
    EXPECT_EQ(mem_getread(5), opfetch_handler);
    // The pointer comes first; the handler only serves a page without one.
    dead6502_write(0x5123, 0x77);
    EXPECT_EQ(dead6502_read(0x5123), 0x77);
    mem_unsetcpu4(5);
    EXPECT_EQ(mem_getreadptr(5), nullptr);
    // Pages outside 0-15 are ignored rather than written past the tables.
    mem_setread(16, opfetch_handler);
    mem_setprg32(12, 0);
    EXPECT_EQ(mem_getread(16), nullptr);
}

TEST(memory, chr8_is_read_only_and_vram_is_writable) {
    image_t img(16384, 16384, 8192, 0);
    mem_setchr8(0, 1);
    for (int page = 0; page < 8; page++) {
        EXPECT_EQ(nes->ppureadpages[page], img.chr.data() + 8192 + page * 1024);
        EXPECT_EQ(nes->cachepages[page], img.chrcache.data() + 8192 + page * 1024);
        EXPECT_EQ(nes->cachepages_hflip[page], img.chrcache_hflip.data() + 8192 + page * 1024);
        EXPECT_EQ(nes->ppuwritepages[page], nullptr);
    }
    mem_setchr1(3, 5);
    EXPECT_EQ(nes->ppureadpages[3], img.chr.data() + 5 * 1024);
    mem_setvram4(4, 1);
    for (int page = 4; page < 8; page++) {
        EXPECT_EQ(nes->ppureadpages[page], img.vram.data() + 4096 + (page - 4) * 1024);
        EXPECT_EQ(nes->ppuwritepages[page], nes->ppureadpages[page]);
        EXPECT_EQ(nes->cachepages[page], img.vramcache.data() + 4096 + (page - 4) * 1024);
    }
}

TEST(memory, setnt_points_both_ways) {
    image_t img(16384, 8192, 0, 0);
    mem_setnt(8, 1);
    EXPECT_EQ(nes->ppureadpages[8], nes->nametables[1]);
    EXPECT_EQ(nes->ppuwritepages[8], nes->nametables[1]);
    mem_setnt(9, 7);  // only four banks exist
    EXPECT_EQ(nes->ppureadpages[9], nes->nametables[3]);
}

// Areas whose size is not a power of two have a mask that reaches past their end; every bank
// number must still map whole pages inside the area.
TEST(memory, odd_sized_areas_never_map_past_their_end) {
    struct sizes_t {
        u32 prg, chr, vram, sram;
    };
    const sizes_t cases[] = {{49152, 24576, 24576, 24576}, {40960, 40960, 8192, 45056}, {16384, 8192, 8192, 4096}};
    for (const sizes_t &s : cases) {
        image_t img(s.prg, s.chr, s.vram, s.sram);
        for (int bank = -2; bank < 300; bank++) {
            for (int page = 8; page < 16; page++) {
                mem_setprg4(page, bank);
                mem_setprg8(page, bank);
                mem_setprg16(page, bank);
                mem_setprg32(page, bank);
                for (int p = 8; p < 16; p++)
                    ASSERT_TRUE(inside(nes->cpu.readpages[p], img.prg, 4096)) << s.prg << " bank " << bank;
            }
            mem_setsram4(6, bank);
            mem_setsram8(6, bank);
            for (int p = 6; p < 8; p++)
                ASSERT_TRUE(inside(nes->cpu.writepages[p], img.sram, 4096)) << s.sram << " bank " << bank;
            using chrop_t = void (*)(int, int);
            const std::pair<chrop_t, int> chrops[] = {
                {mem_setchr1, 1}, {mem_setchr2, 2}, {mem_setchr4, 4}, {mem_setchr8, 8}};
            const std::pair<chrop_t, int> vramops[] = {
                {mem_setvram1, 1}, {mem_setvram2, 2}, {mem_setvram4, 4}, {mem_setvram8, 8}};
            for (int page = 0; page < 16; page++) {
                for (auto &[op, n] : chrops) {
                    op(page, bank);
                    for (int p = page; p < page + n && p < 16; p++) {
                        ASSERT_TRUE(inside(nes->ppureadpages[p], img.chr, 1024)) << s.chr << " bank " << bank;
                        ASSERT_TRUE(inside(nes->cachepages[p], img.chrcache, 1024));
                        ASSERT_TRUE(inside(nes->cachepages_hflip[p], img.chrcache_hflip, 1024));
                    }
                }
                for (auto &[op, n] : vramops) {
                    op(page, bank);
                    for (int p = page; p < page + n && p < 16; p++) {
                        ASSERT_TRUE(inside(nes->ppuwritepages[p], img.vram, 1024)) << s.vram << " bank " << bank;
                        ASSERT_TRUE(inside(nes->cachepages[p], img.vramcache, 1024));
                    }
                }
            }
        }
        // Reading the last byte of every mapped page goes through the real access path.
        for (u32 a = 0x6FFF; a <= 0xFFFF; a += 0x1000) dead6502_read(a);
    }
}

TEST(memory, odd_sized_prg_keeps_the_last_bank_last) {
    image_t img(49152, 8192, 0, 0);
    mem_setprg16(8, 2);
    EXPECT_EQ(nes->cpu.readpages[8], img.prg.data() + 32768);
    mem_setprg16(12, -1);  // boards name the last bank as -1: it is the last 16 KB of a 48 KB image
    EXPECT_EQ(nes->cpu.readpages[12], img.prg.data() + 32768);
    EXPECT_EQ(nes->cpu.readpages[15], img.prg.data() + 32768 + 12288);
    mem_setprg8(8, 63);
    EXPECT_EQ(nes->cpu.readpages[8], img.prg.data() + 40960);
    mem_setprg8(8, 6);  // past the end of six 8 KB banks: folds onto the top half
    EXPECT_EQ(nes->cpu.readpages[8], img.prg.data() + 32768);
    mem_setprg32(8, 1);  // 32 KB at 32 KB: the half beyond the end wraps to the start
    EXPECT_EQ(nes->cpu.readpages[8], img.prg.data() + 32768);
    EXPECT_EQ(nes->cpu.readpages[12], img.prg.data());
    // A 32 KB bank over a 16 KB image mirrors it instead of running past its end.
    image_t small(16384, 8192, 0, 0);
    mem_setprg32(8, 0);
    EXPECT_EQ(nes->cpu.readpages[12], small.prg.data());
}

}  // namespace
