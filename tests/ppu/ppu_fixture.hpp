// A machine record with nametables mirrored vertically and eight pattern pages of RAM with their caches,
// plus helpers that write tiles in the decoded cache form directly.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cart/mapper_ines.hpp"
#include "machine/nes.hpp"
#include "ppu/draw.hpp"
#include "ppu/event.hpp"
#include "ppu/io.hpp"
#include "ppu/ppu.hpp"

struct PpuFixture : ::testing::Test {
    u8 pattern[8192] = {};
    // Word-aligned like the image's caches, which the renderer reads in words where it can.
    alignas(8) u8 cache[8192] = {};
    alignas(8) u8 cache_hflip[8192] = {};

    void SetUp() override {
        nes_init();
        ppu_setmirroring(MIRROR_VERTICAL);
        for (int p = 0; p < 8; p++) {
            nes->ppureadpages[p] = nes->ppuwritepages[p] = pattern + p * 1024;
            nes->cachepages[p] = cache + p * 1024;
            nes->cachepages_hflip[p] = cache_hflip + p * 1024;
        }
        ppucycles = 100;  // away from the vertical-blank race cycles
    }
    void TearDown() override { nes->mapper = nullptr; }

    // Pixel colours (0-3) of a tile as 8 rows of 8, written into both caches in the decoded form:
    // byte 8g + k holds column k of rows 4g..4g+3, row r of the group in bits 2r and 2r+1.
    void settile(int table, int tile, const u8 (&pixels)[8][8]) {
        int base = table * 0x1000 + tile * 16;
        std::memset(cache + base, 0, 16);
        std::memset(cache_hflip + base, 0, 16);
        for (int y = 0; y < 8; y++) {
            for (int k = 0; k < 8; k++) {
                cache[base + (y >> 2) * 8 + k] |= (pixels[y][k] & 3) << (2 * (y & 3));
                cache_hflip[base + (y >> 2) * 8 + (7 - k)] |= (pixels[y][k] & 3) << (2 * (y & 3));
            }
        }
    }
    // A tile whose every pixel in column k of row y is f(y, k).
    template <typename F>
    void filltile(int table, int tile, F f) {
        u8 px[8][8];
        for (int y = 0; y < 8; y++)
            for (int k = 0; k < 8; k++) px[y][k] = static_cast<u8>(f(y, k));
        settile(table, tile, px);
    }
    void setsprite(int n, int y, int tile, int attr, int x) {
        nes->sprmem[4 * n] = static_cast<u8>(y);
        nes->sprmem[4 * n + 1] = static_cast<u8>(tile);
        nes->sprmem[4 * n + 2] = static_cast<u8>(attr);
        nes->sprmem[4 * n + 3] = static_cast<u8>(x);
        ppu_sprmemchanged();
    }
    void hidesprites() {
        for (int n = 0; n < 64; n++) setsprite(n, 0xF0, 0, 0, 0);
    }
};

// A board descriptor whose hooks record their calls.
struct hookcall_t {
    int a, b;
};
inline std::vector<hookcall_t> linecalls, tilecalls;
inline void record_line(int line, int cycles) { linecalls.push_back({line, cycles}); }
inline void record_tile(u8 tile, int table) { tilecalls.push_back({tile, table}); }
inline const mapper_t recording_mapper = {0, nullptr, record_tile, record_line, nullptr};
