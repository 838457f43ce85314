// The line renderer: background tiles eight pixels at a time from the decoded cache, then at most eight
// sprites composed into a private line and merged by priority.
#include "ppu/draw.hpp"

#include <bit>
#include <cstring>

#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "machine/nes.hpp"

u8 screenline[4608];
sprtemp_t sprtemp[8];

namespace {
// Stands in for a pattern or nametable page a board left unmapped, so such a page draws as colour 0.
const u8 zeropage[1024] = {};

inline u32 load_le32(const u8 *p) {
    u32 v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

inline u64 load_le64(const u8 *p) {
    u64 v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

inline void store_le64(u8 *p, u64 v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
}

inline const u8 *cachepage(u8 *const *pages, int page) {
    const u8 *p = pages[page];
    return p ? p : zeropage;
}

inline u8 pattern_byte(u32 address) {
    const u8 *p = nes->ppureadpages[(address >> 10) & 7];
    return p ? p[address & 0x3FF] : 0;
}

constexpr u64 ones = 0x0101010101010101ull;

// 0xFF in every byte whose value is 1; the bytes must be 0 or 1.
inline u64 bytemask(u64 bits) { return (bits << 8) - bits; }

// Some games need sprite-0 hit where the cached test misses it; the database turns this test on for them.
void sprite0hack(const u8 *line) {
    int top = (nes->sprmem[0] + 1) & 255;
    int height = (nes->control0 & 0x20) ? 16 : 8;
    int s = nes->scanline;
    if (s >= top && s < top + height && !(nes->status & 0x40)) {
        int row = s - top;
        u8 t = nes->sprmem[1], attr = nes->sprmem[2];
        int x = nes->sprmem[3];
        u32 address;
        if (height == 16) {
            if (attr & 0x80) row = 15 - row;
            address = ((t & 1u) << 12) + ((t & 0xFEu) + (row >> 3)) * 16 + (row & 7);
        } else {
            if (attr & 0x80) row = 7 - row;
            address = ((nes->control0 & 8u) << 9) + t * 16u + row;
        }
        u8 lo = pattern_byte(address), hi = pattern_byte(address + 8);
        for (int j = 0; j < 8; j++) {
            int bit = (attr & 0x40) ? j : 7 - j;
            if ((((lo >> bit) | (hi >> bit)) & 1) && line[8 + x + j]) {
                nes->status |= 0x40;
                break;
            }
        }
    } else if (s > top + height) {
        nes->status |= 0x40;
    }
}

inline void store_le32(u8 *p, u32 v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

// The eight pixels of row `group`/`shift` of a decoded tile, with the attribute bits in every byte.
// A 64-bit host does both halves in one register: the bits the shift brings down from the upper half only
// reach bits 26-31 of the lower one, which the mask clears. A 32-bit one (the handheld) keeps two words.
// `fill` holds the attribute bits in all eight bytes (see `fills`).
inline void drawtile(u8 *out, const u8 *cp, int shift, u64 fill) {
    if constexpr (sizeof(void *) == 8) {
        store_le64(out, ((load_le64(cp) >> shift) & (3 * ones)) | fill);
    } else {
        const u32 f = static_cast<u32>(fill);
        store_le32(out, ((load_le32(cp) >> shift) & 0x03030303u) | f);
        store_le32(out + 4, ((load_le32(cp + 4) >> shift) & 0x03030303u) | f);
    }
}

// The attribute bits of a palette number, in every byte.
constexpr u64 fills[4] = {0, 0x04 * ones, 0x08 * ones, 0x0C * ones};

// Boards with a tile hook switch pattern pages while the line is drawn, so those lines look the pages up
// after every hook call; without one the line's pages are looked up once.
template <bool Hooked>
void drawbackground(u8 *line, void (*tilehook)(u8, int)) {
    const u32 v = nes->scroll;
    const int finey = (v >> 12) & 7;
    const int shift = 2 * (finey & 3);
    const int group = (finey >> 2) * 8;
    const int table = (nes->control0 & 0x10) ? 4 : 0;
    const int hooktable = (nes->control0 >> 4) & 1;
    u8 *const *const cachepages = nes->cachepages;
    u8 *const *const ntpages = nes->ppureadpages + 8;
    // Tile t of the line's row lies at bases[t >> 6] + 16 t: each base is its page's address less the
    // offset of the page's first tile, kept as a number so that no pointer leaves its page.
    uintptr_t bases[4];
    auto lookup = [&] {
        for (int k = 0; k < 4; k++)
            bases[k] = reinterpret_cast<uintptr_t>(cachepage(cachepages, table + k) + group) - 1024u * k;
    };
    lookup();
    // Coarse Y, and with it the attribute row and its vertical half, is the same for the whole line.
    const u32 row = v & 0x3E0;
    const u32 attrrow = 0x3C0 + ((v >> 4) & 0x38);
    const int attrhalf = (v >> 4) & 4;
    u32 x = v & 0x1F;
    int n = (v >> 10) & 3;
    const u8 *nt = cachepage(ntpages, n);
    // Pixel k of tile m lands at byte 8 + 8m + k - scrollx: 34 tiles always cover the 256 pixels.
    // A restored state may carry any byte here; only the low three bits are a fine scroll.
    u8 *out = line + 8 - (nes->scrollx & 7);
    auto attribute = [&] { return fills[(nt[attrrow + (x >> 2)] >> (attrhalf | (x & 2))) & 3]; };
    auto tile = [&](u32 t) { return reinterpret_cast<const u8 *>(bases[t >> 6] + t * 16); };
    if constexpr (Hooked) {
        for (int m = 0; m < 34; m++, out += 8) {
            nt = cachepage(ntpages, n);
            const u8 t = nt[row + x];
            tilehook(t, hooktable);
            lookup();
            drawtile(out, tile(t), shift, attribute());
            if (++x == 32) {
                x = 0;
                n ^= 1;
            }
        }
        return;
    }
    // Columns go in fours that share one attribute byte (two bits per pair); the nametable only switches
    // after column 31, between two such groups. Columns before the first group and after the last are
    // drawn one at a time.
    int m = 0;
    auto single = [&] {
        drawtile(out, tile(nt[row + x]), shift, attribute());
        out += 8;
        m++;
        if (++x == 32) {
            x = 0;
            n ^= 1;
            nt = cachepage(ntpages, n);
        }
    };
    while (x & 3) single();
    for (; m + 4 <= 34; m += 4, out += 32) {
        const u32 a = nt[attrrow + (x >> 2)] >> attrhalf;
        const u64 left = fills[a & 3], right = fills[(a >> 2) & 3];
        const u8 *const tiles4 = nt + row + x;
        drawtile(out, tile(tiles4[0]), shift, left);
        drawtile(out + 8, tile(tiles4[1]), shift, left);
        drawtile(out + 16, tile(tiles4[2]), shift, right);
        drawtile(out + 24, tile(tiles4[3]), shift, right);
        x += 4;
        if (x == 32) {
            x = 0;
            n ^= 1;
            nt = cachepage(ntpages, n);
        }
    }
    while (m < 34) single();
}
void (*bgbanks)(int drawing);
bgtilefunc_t bgtile;

// Lines of a board that picks background tiles itself: each tile goes to the board first, and only the
// ones it leaves alone are drawn from the nametable and attribute table as usual.
void drawbackground_board(u8 *line) {
    const u32 v = nes->scroll;
    const int finey = (v >> 12) & 7;
    const int shift = 2 * (finey & 3);
    const int group = (finey >> 2) * 8;
    const int table = (nes->control0 & 0x10) ? 4 : 0;
    u8 *const *const cachepages = nes->cachepages;
    u8 *const *const ntpages = nes->ppureadpages + 8;
    uintptr_t bases[4];
    for (int k = 0; k < 4; k++)
        bases[k] = reinterpret_cast<uintptr_t>(cachepage(cachepages, table + k) + group) - 1024u * k;
    const u32 row = v & 0x3E0;
    const u32 attrrow = 0x3C0 + ((v >> 4) & 0x38);
    const int attrhalf = (v >> 4) & 4;
    u32 x = v & 0x1F;
    int n = (v >> 10) & 3;
    u8 *out = line + 8 - (nes->scrollx & 7);
    for (int m = 0; m < 34; m++, out += 8) {
        const u8 *nt = cachepage(ntpages, n);
        const u8 t = nt[row + x];
        int tilerow = finey, palette = 0;
        if (const u8 *p = bgtile(m, row + x, t, &tilerow, &palette)) {
            drawtile(out, p + (tilerow >> 2) * 8, 2 * (tilerow & 3), fills[palette & 3]);
        } else {
            const u64 fill = fills[(nt[attrrow + (x >> 2)] >> (attrhalf | (x & 2))) & 3];
            drawtile(out, reinterpret_cast<const u8 *>(bases[t >> 6] + t * 16u), shift, fill);
        }
        if (++x == 32) {
            x = 0;
            n ^= 1;
        }
    }
}
}  // namespace

void ppu_setbgbanks(void (*hook)(int drawing)) { bgbanks = hook; }

void ppu_setbgtile(bgtilefunc_t hook) { bgtile = hook; }

void ppu_drawline(u8 *line) {
    if (nes->control1 & 0x08) {
        void (*tilehook)(u8, int) = nes->mapper ? nes->mapper->tile : nullptr;
        if (bgbanks) bgbanks(1);
        if (bgtile)
            drawbackground_board(line);
        else if (tilehook)
            drawbackground<true>(line, tilehook);
        else
            drawbackground<false>(line, nullptr);
        if (bgbanks) bgbanks(0);
        if (nes->rom && nes->rom->sprite0hack) sprite0hack(line);
    } else {
        std::memset(line, 0, 264);
    }
    if (nes->control1 & 0x10) drawspriteline(line);
}

namespace {
int sprcount;  // entries filled by the last evaluation; the rest are empty
}  // namespace

void drawspriteline(u8 *line) {
    static u8 sprline[264];
    // Only the span the sprites cover is cleared and merged.
    int lo = 264, hi = 0;
    const int count = sprcount;
    for (int e = 0; e < count; e++) {
        const sprtemp_t &s = sprtemp[e];
        if (s.kind == 0) continue;
        if (s.x < lo) lo = s.x;
        if (s.x + 8 > hi) hi = s.x + 8;
    }
    if (lo >= hi) {
        // No sprite on the line: only the left column clip is left to do.
        if (!(nes->control1 & 0x02)) std::memset(line + 8, 0, 8);
        return;
    }
    std::memset(sprline + lo, 0, hi - lo);
    for (int e = count - 1; e >= 0; e--) {
        sprtemp_t &s = sprtemp[e];
        if (s.kind == 0) continue;
        const u64 pixels = (s.pixels[0] & 0x03030303u) | (static_cast<u64>(s.pixels[1] & 0x03030303u) << 32);
        const u64 high = static_cast<u64>(s.attributes << 2) * ones;
        u8 *dst = sprline + s.x;
        // Eight pixels at once: the opaque ones (colour not 0) replace what is below them.
        const u64 opaque = bytemask((pixels | (pixels >> 1)) & ones);
        store_le64(dst, (load_le64(dst) & ~opaque) | ((pixels | high) & opaque));
        // Sprite 0 hits where its own pixel and the background's are both opaque; never at x = 255, and
        // not in the left column while either layer is clipped there.
        if (s.kind == 2 && (nes->control1 & 0x08)) {
            const int first = (nes->control1 & 0x06) == 0x06 ? 0 : 8;
            for (int j = s.x < first ? first - s.x : 0; j < 8 && s.x + j < 255; j++) {
                if (((pixels >> (8 * j)) & 3) && (line[8 + s.x + j] & 3)) {
                    nes->status |= 0x40;
                    s.kind = 0;
                    break;
                }
            }
        }
    }
    if (!(nes->control1 & 0x02)) std::memset(line + 8, 0, 8);
    u8 *bg = line + 8;
    int start = (nes->control1 & 0x04) ? 0 : 8;
    if (lo < start) lo = start;
    if (hi > 256) hi = 256;
    // An opaque sprite pixel shows unless it is behind the background and the background is opaque there.
    int x = lo;
    for (; x + 8 <= hi; x += 8) {
        const u64 s = load_le64(sprline + x), b = load_le64(bg + x);
        const u64 shown = ((s | (s >> 1)) & ones) & ~((s >> 4) & (b | (b >> 1)) & ones);
        const u64 m = bytemask(shown);
        store_le64(bg + x, (b & ~m) | ((s | 0x10 * ones) & m));
    }
    for (; x < hi; x++) {
        u8 s = sprline[x];
        if (!(s & 3)) continue;
        if (!(s & 0x10) || !(bg[x] & 3)) bg[x] = s | 0x10;
    }
}

namespace {
// The sprites in range of each visible line, in memory order, at most nine (the ninth only sets the
// overflow flag). The lists are built from a copy of the sprite memory once nothing has written it between
// two evaluations, so a game that rewrites its sprites between lines pays no more than the scan. Writers
// say so through ppu_sprmemchanged; once a frame the copy is also compared whole, so a write that did
// not (a debugger, a test) is caught by the next frame.
u8 oamcopy[256];
int oamheight;
bool oamlists;
bool oamchanged = true;
u8 linesprites[240][9];
u8 linecount[240];

void buildlists(int height) {
    std::memset(linecount, 0, sizeof(linecount));
    for (int j = 0; j < 64; j++) {
        const int y = oamcopy[4 * j];
        for (int line = y; line < y + height && line < 240; line++)
            if (linecount[line] < 9) linesprites[line][linecount[line]++] = static_cast<u8>(j);
    }
}

// Fills the next entry of the line's list from sprite j at `row`; false once the list is full.
inline bool takesprite(int &count, int j, int row, int height, int nohit, void (*tilehook)(u8, int)) {
    if (count == 8) {
        nes->status |= 0x20;
        return false;
    }
    const u8 *spr = nes->sprmem + 4 * j;
    sprtemp_t &e = sprtemp[count++];
    u8 attr = spr[2];
    e.attributes = static_cast<u8>(((attr & 0x20) >> 3) | (attr & 3));
    e.x = spr[3];
    e.kind = (j == 0 && !nohit) ? 2 : 1;
    u8 t = spr[1];
    if (tilehook && (t == 0xFD || t == 0xFE)) {
        tilehook(t, (nes->control0 >> 3) & 1);
        t = spr[1];
    }
    int page = height == 16 ? (t & 1) * 4 + (t >> 6) : ((nes->control0 & 8) ? 4 : 0) + (t >> 6);
    const u8 *base = cachepage((attr & 0x40) ? nes->cachepages_hflip : nes->cachepages, page);
    if (height == 16) {
        base += (t & 0x3E) * 16;
        if (attr & 0x80) base += 16;
        if (row >= 8) {
            base += (attr & 0x80) ? -16 : 16;
            row &= 7;
        }
    } else {
        base += (t & 0x3F) * 16;
    }
    if (attr & 0x80) row = 7 - row;
    const u8 *g = base + (row >> 2) * 8;
    int shift = 2 * (row & 3);
    e.pixels[0] = load_le32(g) >> shift;
    e.pixels[1] = load_le32(g + 4) >> shift;
    return true;
}
}  // namespace

void ppu_sprmemchanged() { oamchanged = true; }

void ppu_getsprites() {
    for (sprtemp_t &e : sprtemp) e.kind = 0;
    int height = (nes->control0 & 0x20) ? 16 : 8;
    int &count = sprcount;
    count = 0;
    void (*tilehook)(u8, int) = nes->mapper ? nes->mapper->tile : nullptr;
    int nohit = nes->rom && nes->rom->sprite0hack;
    const u8 *const sprmem = nes->sprmem;
    const int scanline = nes->scanline;
    if (scanline >= 0 && scanline < 240) {
        if (scanline == 0 && !oamchanged) oamchanged = std::memcmp(sprmem, oamcopy, sizeof(oamcopy)) != 0;
        if (height != oamheight || oamchanged) {
            std::memcpy(oamcopy, sprmem, sizeof(oamcopy));
            oamheight = height;
            oamchanged = false;
            oamlists = false;
        } else if (!oamlists) {
            buildlists(height);
            oamlists = true;
        }
        if (oamlists) {
            for (int k = 0; k < linecount[scanline]; k++) {
                const int j = linesprites[scanline][k];
                if (!takesprite(count, j, scanline - sprmem[4 * j], height, nohit, tilehook)) break;
            }
            return;
        }
    }
    const unsigned h = static_cast<unsigned>(height);
    for (int j = 0; j < 64; j++) {
        // Most sprites are off the line: four at a time are ruled out with one branch.
        if ((j & 3) == 0) {
            const u8 *q = sprmem + 4 * j;
            if (static_cast<unsigned>(scanline - q[0]) >= h && static_cast<unsigned>(scanline - q[4]) >= h &&
                static_cast<unsigned>(scanline - q[8]) >= h && static_cast<unsigned>(scanline - q[12]) >= h) {
                j += 3;
                continue;
            }
        }
        const int row = scanline - sprmem[4 * j];
        if (static_cast<unsigned>(row) >= h) continue;
        if (!takesprite(count, j, row, height, nohit, tilehook)) break;
    }
}
