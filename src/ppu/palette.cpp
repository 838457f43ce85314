// NTSC palette: each colour number's composite signal is sampled 12 times per colour cycle, and luma,
// saturation and hue are read off the samples. The result is cached in "nes_ntsc.pal" because the
// handheld does this in software floating point.
#include "ppu/palette.hpp"

#include <array>
#include <cmath>
#include <cstdio>

#include "machine/nes.hpp"
#include "platform/file.hpp"
#include "platform/video.hpp"
#include "shell/log.hpp"
#include "shell/vimbra.hpp"

// Builds eight sets of 64 colours from a model of the composite signal and switches the display
// between them. GenerateNTSC takes the packed colours from the cache file if its stored hue and
// saturation match, or else computes all 512 and saves them; either way fill_rgb then derives the
// 8-bit table. palette_setactive points `palette` and `activepalette16` at one set and reloads the
// 32 display entries from palette RAM. Generating loads no display entries, so new colours need a
// palette_setactive call to show.
u16 palettes16[8][64];
u8 palettes[8][64][3];
const u8 (*palette)[3] = palettes[0];
const u16 *activepalette16 = palettes16[0];

namespace {
constexpr const char *cachename = "nes_ntsc.pal";
// Hue and saturation as two 32-bit values, then 512 packed colours of two bytes: 1032 bytes.
constexpr int cachesize = 8 + 8 * 64 * 2;

constexpr double highlevel[4] = {1.094, 1.506, 1.962, 1.962};
constexpr double lowlevel[4] = {0.350, 0.519, 0.962, 1.550};
constexpr double blacklevel = 0.519;
// This is 1 / (1.962 - 0.519), so the highest level, less black, scales to a luma of 1.0.
constexpr double lumascale = 0.693000693000693;
constexpr double chromavariance = 0.057750057750057746;
// Multiplied by the saturation setting, so 50 gives a chroma gain of exactly 1.
constexpr double chromagain = 0.02;
constexpr double attenuation = 0.75;
constexpr double deg2rad = 0.017453292519943295;

// Row h-1 is hue h: high level for six samples, rotating one sample per hue.
constexpr auto make_phases() {
    std::array<std::array<u8, 12>, 12> p{};
    for (int h = 1; h <= 12; h++)
        for (int n = 0; n < 12; n++) p[h - 1][n] = ((n + h - 1) % 12) < 6;
    return p;
}
constexpr auto phases = make_phases();

constexpr u8 emphasis[8][12] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},
    {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1},
    {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
    {1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
};

int channel(double v) {
    // Full scale is 256, so 0.5 gives 128 while 1.0 gives 256 and needs the upper clamp; black
    // levels below the reference come out negative and end at 0.
    v *= 256.0;
    if (v > 255.0) return 255;
    if (v < 0.0) return 0;
    return static_cast<int>(v);
}

// Colour number j*16 + k under emphasis set s. Columns 0 and 13 are flat signals and have no hue
// of their own, columns 14 and 15 sit at black, and the twelve between switch between the row's
// two levels.
u16 generate_colour(int s, int j, int k, int hue, int saturation) {
    double sample[12];
    for (int n = 0; n < 12; n++) {
        double level;
        if (k == 0)
            level = highlevel[j];
        else if (k == 13)
            level = lowlevel[j];
        else if (k >= 14)
            level = blacklevel;
        else
            level = phases[k - 1][n] ? highlevel[j] : lowlevel[j];
        // Columns 14 and 15 skip the attenuation, so they stay at luma 0 in all eight sets.
        if (k < 14 && emphasis[s][n]) level *= attenuation;
        sample[n] = level;
    }
    double sum = 0.0;
    for (double v : sample) sum += v;
    double mean = sum * (1.0 / 12.0);
    double y = (mean - blacklevel) * lumascale;
    double variance = 0.0;
    double hi = -999.0, lo = 999.0;
    for (double v : sample) {
        variance += (v - mean) * (v - mean);
        if (v > hi) hi = v;
        if (v < lo) lo = v;
    }
    double chroma = std::sqrt(variance * chromavariance) * chromagain * saturation;
    double amplitude = (hi - lo) * 0.5, centre = (hi + lo) * 0.5;

    // Fit a sine to the samples: twelve candidates per pass, each pass twelve times finer.
    double base = 0.0;
    double step = 360.0;
    for (int pass = 0; pass < 3; pass++) {
        // The steps are 30, 2.5 and about 0.21 degrees. Candidates only go upward from `base`, so
        // each later pass searches the gap between the last winner and its next neighbour.
        step *= 1.0 / 12.0;
        double err[12], total = 0.0;
        for (int n = 0; n < 12; n++) {
            double offset = base + n * step, e = 0.0;
            for (int q = 0; q < 12; q++) e += std::fabs((centre - sample[q]) + amplitude * std::sin((30.0 * q + offset) * deg2rad));
            err[n] = e;
            total += e;
        }
        // The total is at least as large as any single error, so it serves as the starting bound.
        // A flat signal makes all the errors 0, none is smaller, and the phase stays 0, which is
        // harmless because its chroma is 0 too.
        double best = total;
        int nbest = 0;
        for (int n = 0; n < 12; n++) {
            if (err[n] < best) {
                best = err[n];
                nbest = n;
            }
        }
        base += nbest * step;
    }
    // The fitted phase is cut to whole degrees before the hue setting turns it.
    double angle = (static_cast<int>(base) + hue + 270) * deg2rad;
    double i = chroma * std::sin(angle), q = chroma * std::cos(angle);
    int r = channel(y + 0.956 * i + 0.621 * q);
    int g = channel(y - 0.272 * i - 0.647 * q);
    int b = channel(y - 1.107 * i + 1.705 * q);
    // Packs 5, 6 and 5 bits by dropping the low ones: 255, 128, 0 becomes 0xFC00.
    return static_cast<u16>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

void cachepath(char *path, size_t size) { std::snprintf(path, size, "%s/%s", curdir, cachename); }

void put_le32(u8 *p, u32 v) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<u8>(v >> (8 * i));
}
// The top byte is widened first because shifting it by 24 as an int could reach the sign bit. A
// negative hue survives the round trip through u32.
u32 get_le32(const u8 *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24); }

// Returns 0 on success. `palettes16` is written only after both reads succeed, so a failed load
// leaves it untouched.
int load_cache(int hue, int saturation) {
    char path[1100];
    cachepath(path, sizeof(path));
    int h = file_open(path, "rb");
    if (h < 0) {
        log_message("failed to load '%s'\n", cachename);
        return 1;
    }
    u8 buf[cachesize];
    if (file_read(h, buf, 8) != 8) {
        log_message("'%s' is corrupted or incomplete\n", cachename);
        file_close(h);
        return 1;
    }
    // Other settings made this file; that is normal after a change, so it is not logged, and the
    // caller recomputes.
    if (static_cast<int>(get_le32(buf)) != hue || static_cast<int>(get_le32(buf + 4)) != saturation) {
        file_close(h);
        return 1;
    }
    if (file_read(h, buf + 8, cachesize - 8) != cachesize - 8) {
        log_message("'%s' is corrupted or incomplete\n", cachename);
        file_close(h);
        return 1;
    }
    file_close(h);
    for (int i = 0; i < 512; i++) palettes16[i / 64][i % 64] = static_cast<u16>(buf[8 + 2 * i] | (buf[9 + 2 * i] << 8));
    log_message("found '%s'\n", cachename);
    return 0;
}

void save_cache(int hue, int saturation) {
    char path[1100];
    cachepath(path, sizeof(path));
    int h = file_open(path, "wb");
    if (h < 0) {
        log_message("unable to save '%s'\n", cachename);
        return;
    }
    u8 buf[cachesize];
    put_le32(buf, static_cast<u32>(hue));
    put_le32(buf + 4, static_cast<u32>(saturation));
    for (int i = 0; i < 512; i++) {
        u16 c = palettes16[i / 64][i % 64];
        buf[8 + 2 * i] = static_cast<u8>(c);
        buf[9 + 2 * i] = static_cast<u8>(c >> 8);
    }
    // A short file left by a failed write is turned down by the length checks in load_cache.
    if (file_write(h, buf, 8) != 8 || file_write(h, buf + 8, cachesize - 8) != cachesize - 8) {
        log_message("write error while saving '%s'\n", cachename);
        file_close(h);
        return;
    }
    file_close(h);
    log_message("saving palette (%s)...\n", cachename);
}

// The viewers read 8-bit channels; widening the packed colours keeps cached and computed tables alike.
void fill_rgb() {
    for (int s = 0; s < 8; s++) {
        for (int c = 0; c < 64; c++) {
            u16 v = palettes16[s][c];
            int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
            // Repeating the top bits in the low ones makes full scale reach 255: 31 becomes 248 |
            // 7, and 16 becomes 128 | 4 = 132.
            palettes[s][c][0] = static_cast<u8>((r << 3) | (r >> 2));
            palettes[s][c][1] = static_cast<u8>((g << 2) | (g >> 4));
            palettes[s][c][2] = static_cast<u8>((b << 3) | (b >> 2));
        }
    }
}
}  // namespace

void GenerateNTSC(int hue, int saturation) {
    if (load_cache(hue, saturation) != 0) {
        for (int s = 0; s < 8; s++)
            for (int j = 0; j < 4; j++)
                for (int k = 0; k < 16; k++) palettes16[s][j * 16 + k] = generate_colour(s, j, k, hue, saturation);
        save_cache(hue, saturation);
    }
    fill_rgb();
}

void palette_generate(int hue, int saturation) {
    GenerateNTSC(hue, saturation);
    palette = palettes[0];
}

void palette_setactive(int emphasis_bits) {
    int s = emphasis_bits & 7;
    palette = palettes[s];
    activepalette16 = palettes16[s];
    // Palette RAM keeps the whole byte the program wrote, so the mask keeps the index within the
    // 64 colours.
    for (int i = 0; i < 32; i++) video_setpalentry(i, activepalette16[nes->palram[i] & 63]);
}
