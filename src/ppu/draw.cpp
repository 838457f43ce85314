// The line renderer: background tiles eight pixels at a time from the decoded cache, then at most eight
// sprites composed into a private line and merged by priority.
#include "ppu/draw.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "machine/nes.hpp"

// Aligned, so that a line without fine X scroll is drawn in whole words.
alignas(8) u8 screenline[4608];
sprtemp_t sprtemp[8];
int ppu_hitx;

namespace {
// Stands in for a pattern or nametable page a board left unmapped, so such a page draws as colour 0.
const u8 zeropage[1024] = {};

// Words through these types compile to single loads and stores on the handheld, where a byte-wise copy
// into a local may go through the stack: `word_t` for 4-aligned addresses, `uword_t` for any address
// (lwl/lwr and swl/swr pairs there).
using word_t = u32 __attribute__((may_alias));
using uword_t = u32 __attribute__((may_alias, aligned(1)));

inline u32 fromle32(u32 v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

inline u32 load_le32(const u8 *p) { return fromle32(*reinterpret_cast<const uword_t *>(p)); }
inline u32 load_aligned_le32(const u8 *p) { return fromle32(*reinterpret_cast<const word_t *>(p)); }
inline void store_le32(u8 *p, u32 v) { *reinterpret_cast<uword_t *>(p) = fromle32(v); }
inline void store_aligned_le32(u8 *p, u32 v) { *reinterpret_cast<word_t *>(p) = fromle32(v); }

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

// The eight pixels of row `group`/`shift` of a decoded tile, with the attribute bits in every byte.
// A 64-bit host does both halves in one register: the bits the shift brings down from the upper half only
// reach bits 26-31 of the lower one, which the mask clears. A 32-bit one (the handheld) keeps two words,
// loaded whole when `AlignedIn` (the tile's address is a multiple of 4) and stored whole when `AlignedOut`.
// `fill` holds the attribute bits in all eight bytes (see `fills`).
template <bool AlignedIn = false, bool AlignedOut = false>
inline void drawtile(u8 *out, const u8 *cp, int shift, u64 fill) {
    if constexpr (sizeof(void *) == 8) {
        store_le64(out, ((load_le64(cp) >> shift) & (3 * ones)) | fill);
    } else {
        const u32 f = static_cast<u32>(fill);
        const u32 a = AlignedIn ? load_aligned_le32(cp) : load_le32(cp);
        const u32 b = AlignedIn ? load_aligned_le32(cp + 4) : load_le32(cp + 4);
        const u32 lo = ((a >> shift) & 0x03030303u) | f, hi = ((b >> shift) & 0x03030303u) | f;
        if constexpr (AlignedOut) {
            store_aligned_le32(out, lo);
            store_aligned_le32(out + 4, hi);
        } else {
            store_le32(out, lo);
            store_le32(out + 4, hi);
        }
    }
}

// The attribute bits of a palette number, in every byte.
constexpr u64 fills[4] = {0, 0x04 * ones, 0x08 * ones, 0x0C * ones};

// The fills of both column pairs of an attribute byte, by byte and vertical half (256 entries each, the
// upper half first): one lookup per group of four columns. As wide as drawtile uses them.
using fill_t = std::conditional_t<sizeof(void *) == 8, u64, u32>;
struct fillpair_t {
    fill_t left, right;
};
constexpr std::array<fillpair_t, 512> attrfills = [] {
    std::array<fillpair_t, 512> t{};
    for (int h = 0; h < 2; h++)
        for (int a = 0; a < 256; a++)
            t[h * 256 + a] = {static_cast<fill_t>(fills[(a >> (4 * h)) & 3]),
                              static_cast<fill_t>(fills[(a >> (4 * h + 2)) & 3])};
    return t;
}();

// What a line's background needs from the registers: the scroll split into its parts, and the pattern
// pages of the background table.
struct bgline_t {
    int shift;  // 2 * (fine Y & 3): the tile row within its group of four
    int group;  // (fine Y >> 2) * 8: the group's offset within the tile
    int table;  // first cache page of the background table
    u32 row;    // coarse Y * 32
    u32 attrrow;
    int attrhalf;
    u32 x;  // coarse X
    int n;  // nametable
    u8 *out;
    // Tile t of the line's row lies at bases[t >> 6] + 16 t: each base is its page's address less the
    // offset of the page's first tile, kept as a number so that no pointer leaves its page.
    uintptr_t bases[4];

    void lookup() {
        for (int k = 0; k < 4; k++)
            bases[k] = reinterpret_cast<uintptr_t>(cachepage(nes->cachepages, table + k) + group) - 1024u * k;
    }
};

[[gnu::always_inline]] inline bgline_t bgsetup(u8 *line) {
    bgline_t l;
    const u32 v = nes->scroll;
    const int finey = (v >> 12) & 7;
    l.shift = 2 * (finey & 3);
    l.group = (finey >> 2) * 8;
    l.table = (nes->control0 & 0x10) ? 4 : 0;
    // Coarse Y, and with it the attribute row and its vertical half, is the same for the whole line.
    l.row = v & 0x3E0;
    l.attrrow = 0x3C0 + ((v >> 4) & 0x38);
    l.attrhalf = (v >> 4) & 4;
    l.x = v & 0x1F;
    l.n = (v >> 10) & 3;
    // Pixel k of tile m lands at byte 8 + 8m + k - scrollx: 34 tiles always cover the 256 pixels.
    // A restored state may carry any byte here; only the low three bits are a fine scroll.
    l.out = line + 8 - (nes->scrollx & 7);
    return l;
}

// Boards with a tile hook switch pattern pages while the line is drawn, so their lines look the pages up
// after every hook call.
void drawbackground_hooked(u8 *line, void (*tilehook)(u8, int)) {
    bgline_t l = bgsetup(line);
    l.lookup();
    u8 *const *const ntpages = nes->ppureadpages + 8;
    const int hooktable = (nes->control0 >> 4) & 1;
    u8 *out = l.out;
    u32 x = l.x;
    int n = l.n;
    for (int m = 0; m < 34; m++, out += 8) {
        const u8 *nt = cachepage(ntpages, n);
        const u8 t = nt[l.row + x];
        tilehook(t, hooktable);
        l.lookup();
        const u64 fill = fills[(nt[l.attrrow + (x >> 2)] >> (l.attrhalf | (x & 2))) & 3];
        drawtile(out, reinterpret_cast<const u8 *>(l.bases[t >> 6] + t * 16u), l.shift, fill);
        if (++x == 32) {
            x = 0;
            n ^= 1;
        }
    }
}

// Where each tile of the background table starts, for tables whose pages are not one plain 4 KB bank
// (boards with 1 KB or 2 KB banks): one entry per tile group (rows 0-3, 4-7) and tile number, kept while
// the table's pages stay where they are (most boards switch them a few times a frame at most).
struct tiletable_t {
    const u8 *pages[4];
    const u8 *tiles[2][256];
};
tiletable_t tiletable;

void tiletable_update(const u8 *const (&pages)[4]) {
    for (int k = 0; k < 4; k++) {
        const u8 *const page = pages[k];
        if (page == tiletable.pages[k]) continue;
        // Only the moved page's tiles: most switches move one page.
        tiletable.pages[k] = page;
        const u8 **const first = tiletable.tiles[0] + 64 * k, **const second = tiletable.tiles[1] + 64 * k;
        for (int t = 0; t < 64; t++) {
            first[t] = page + 16 * t;
            second[t] = page + 16 * t + 8;
        }
    }
}

// Lines of boards without a tile hook: the pages are looked up once. `Layout`: how the table's four pages
// lie: one after another (`flat`, a plain 4 KB bank, so every tile is one base plus 16 t), anywhere but
// each word-aligned (`listed`, through the tile table), or anywhere at all (`paged`). `AlignedIn`: the
// pages are word-aligned, as the caches are. `AlignedOut`: no fine X scroll, so every tile lands on whole
// words of an aligned line.
enum layout_t { paged, listed, flat };

template <layout_t Layout, bool AlignedIn, bool AlignedOut>
void drawbackground(const bgline_t &l) {
    u8 *const *const ntpages = nes->ppureadpages + 8;
    const int shift = l.shift;
    const u32 row = l.row, attrrow = l.attrrow;
    const int attrhalf = l.attrhalf;
    const uintptr_t base = l.bases[0];
    const u8 *const *const listed_tiles = tiletable.tiles[l.group >> 3];
    u32 x = l.x;
    int n = l.n;
    u8 *out = l.out;
    const u8 *nt = cachepage(ntpages, n);
    auto tile = [&](u32 t) {
        if constexpr (Layout == listed) return listed_tiles[t];
        return reinterpret_cast<const u8 *>((Layout == flat ? base : l.bases[t >> 6]) + t * 16);
    };
    auto draw = [&](u8 *o, u32 t, u64 fill) { drawtile<AlignedIn, AlignedOut>(o, tile(t), shift, fill); };
    // Columns go in fours that share one attribute byte (two bits per pair); the nametable only switches
    // after column 31, between two such groups. The line starts and ends with part of a group.
    int m = 0;
    const fillpair_t *const halffills = attrfills.data() + (attrhalf ? 256 : 0);
    auto part = [&](int count) {
        const fillpair_t &f = halffills[nt[attrrow + (x >> 2)]];
        for (int k = 0; k < count; k++, x++, out += 8) draw(out, nt[row + x], (x & 2) ? f.right : f.left);
        m += count;
        if (x == 32) {
            x = 0;
            n ^= 1;
            nt = cachepage(ntpages, n);
        }
    };
    if (x & 3) part(static_cast<int>(4 - (x & 3)));
    for (; m + 4 <= 34; m += 4, out += 32) {
        const fillpair_t &f = halffills[nt[attrrow + (x >> 2)]];
        const u8 *const tiles4 = nt + row + x;
        draw(out, tiles4[0], f.left);
        draw(out + 8, tiles4[1], f.left);
        draw(out + 16, tiles4[2], f.right);
        draw(out + 24, tiles4[3], f.right);
        x += 4;
        if (x == 32) {
            x = 0;
            n ^= 1;
            nt = cachepage(ntpages, n);
        }
    }
    if (m < 34) part(34 - m);
}

void drawbackground_plain(u8 *line) {
    bgline_t l = bgsetup(line);
    const u8 *pages[4];
    for (int k = 0; k < 4; k++) pages[k] = cachepage(nes->cachepages, l.table + k);
    const uintptr_t first = reinterpret_cast<uintptr_t>(pages[0]);
    if ((first | reinterpret_cast<uintptr_t>(pages[1]) | reinterpret_cast<uintptr_t>(pages[2]) |
         reinterpret_cast<uintptr_t>(pages[3])) &
        3) {
        l.lookup();
        drawbackground<paged, false, false>(l);
        return;
    }
    // Compared as numbers: a lone page (the unmapped one) has no room for pointers past it.
    const bool flatpages = reinterpret_cast<uintptr_t>(pages[1]) == first + 1024 &&
                           reinterpret_cast<uintptr_t>(pages[2]) == first + 2048 &&
                           reinterpret_cast<uintptr_t>(pages[3]) == first + 3072;
    const bool aligned = (reinterpret_cast<uintptr_t>(l.out) & 3) == 0;
    if (flatpages) {
        l.bases[0] = first + static_cast<uintptr_t>(l.group);
        if (aligned)
            drawbackground<flat, true, true>(l);
        else
            drawbackground<flat, true, false>(l);
        return;
    }
    tiletable_update(pages);
    if (aligned)
        drawbackground<listed, true, true>(l);
    else
        drawbackground<listed, true, false>(l);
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
            drawbackground_hooked(line, tilehook);
        else
            drawbackground_plain(line);
        if (bgbanks) bgbanks(0);
        if (nes->rom && nes->rom->sprite0hack) sprite0hack(line);
    } else {
        std::memset(line, 0, 264);
    }
    if (nes->control1 & 0x10) drawspriteline(line);
}

namespace {
int sprcount;  // entries filled by the last evaluation; the rest are empty

// Masks for an eight-pixel window: keep_left[n] keeps bytes n..7 (n = 8 keeps none), keep_right[n] keeps
// bytes 0..n-1, for the sprite pixels left of the clip and past x = 255.
constexpr std::array<u64, 9> keep_left = [] {
    std::array<u64, 9> t{};
    for (int n = 0; n < 8; n++) t[n] = ~0ull << (8 * n);
    return t;
}();
constexpr std::array<u64, 9> keep_right = [] {
    std::array<u64, 9> t{};
    for (int n = 1; n <= 8; n++) t[n] = ~0ull >> (8 * (8 - n));
    return t;
}();
}  // namespace

void drawspriteline(u8 *line) {
    // 0xFF where an entry already drawn (a lower sprite-memory number) has an opaque pixel: lower numbers
    // win, whatever their priority, so a higher entry never touches those pixels. Only the windows of the
    // line's entries are ever set, and they are cleared again before returning.
    static u8 taken[256 + 8];
    const u8 control1 = nes->control1;
    const int count = sprcount;
    u8 *const bg = line + 8;
    if (!count) {
        if (!(control1 & 0x02)) std::memset(bg, 0, 8);
        return;
    }
    // The entries drawn, fixed before the sprite-0 test marks its entry empty.
    u32 live = 0;
    for (int e = 0; e < count; e++)
        if (sprtemp[e].kind) live |= 1u << e;
    // Sprite 0 hits where its own pixel and the background's are both opaque; never at x = 255, and not in
    // the left column while either layer is clipped there. The background is tested as drawn, before the
    // left-column clip and before any sprite lands on it.
    if (control1 & 0x08) {
        for (int e = 0; e < count; e++) {
            sprtemp_t &s = sprtemp[e];
            if (s.kind != 2) continue;
            const u32 p0 = s.pixels[0] & 0x03030303u, p1 = s.pixels[1] & 0x03030303u;
            const int first = (control1 & 0x06) == 0x06 ? 0 : 8;
            for (int j = s.x < first ? first - s.x : 0; j < 8 && s.x + j < 255; j++) {
                const u32 colour = ((j < 4 ? p0 : p1) >> (8 * (j & 3))) & 3;
                if (colour && (bg[s.x + j] & 3)) {
                    nes->status |= 0x40;
                    ppu_hitx = s.x + j;
                    s.kind = 0;
                    break;
                }
            }
        }
    }
    if (!(control1 & 0x02)) std::memset(bg, 0, 8);
    if (!live) return;
    const int start = (control1 & 0x04) ? 0 : 8;
    for (u32 rest = live; rest; rest &= rest - 1) {
        const sprtemp_t &s = sprtemp[std::countr_zero(rest)];
        const int x = s.x;
        const u64 pixels = (s.pixels[0] & 0x03030303u) | (static_cast<u64>(s.pixels[1] & 0x03030303u) << 32);
        u64 opaque = bytemask((pixels | (pixels >> 1)) & ones);
        if (x < start) opaque &= keep_left[start - x];
        if (x > 248) opaque &= keep_right[256 - x];
        u8 *const t = taken + x;
        const u64 before = load_le64(t);
        store_le64(t, before | opaque);
        u64 shown = opaque & ~before;
        const u64 b = load_le64(bg + x);
        // Behind the background: only where the background's colour is 0.
        if (s.attributes & 4) shown &= ~bytemask((b | (b >> 1)) & ones);
        // The written value is 16 + palette * 4 + colour; the priority bit is bit 4, which that sets anyway.
        const u64 value = pixels | static_cast<u64>((s.attributes << 2) | 0x10) * ones;
        store_le64(bg + x, (b & ~shown) | (value & shown));
    }
    for (u32 rest = live; rest; rest &= rest - 1) store_le64(taken + sprtemp[std::countr_zero(rest)].x, 0);
}

namespace {
// The sprites in range of each visible line, in memory order, at most nine (the ninth only sets the
// overflow flag), and what evaluation needs of each sprite. The lists are built from sprite memory at the
// first evaluation after it changed, at most twice a frame (a game that rewrites its sprites between lines
// is scanned instead). Writers say so through ppu_sprmemchanged; once a frame the memory is also compared
// with the copy the lists were built from, so a write that did not (a debugger, a test) is caught by the
// next frame.
u8 oamcopy[256];
int oamheight;
bool oamlists;
bool oamchanged = true;
int oambuilds;  // lists built since the last pre-render line
u8 linesprites[240][9];
u8 linecount[240];

// A sprite as evaluation draws it, from the bytes the lists were built from. The pattern pages are looked
// up at every line, since boards switch them between lines.
struct oamsprite_t {
    u8 y;
    u8 x;
    u8 attributes;  // bits 0-1 palette, bit 2 behind the background
    u8 flip;        // 7 or 15 when vertically flipped (row r is drawn from row r XOR flip), else 0
    u8 page;        // pattern page 0-7
    u8 hflip;       // the mirrored cache
    u16 offset;     // the tile's row 0 within its page
};
oamsprite_t oamsprites[64];

void buildlists(int height) {
    std::memset(linecount, 0, sizeof(linecount));
    for (int j = 0; j < 64; j++) {
        const u8 *spr = oamcopy + 4 * j;
        const int y = spr[0];
        const u8 t = spr[1], attr = spr[2];
        oamsprite_t &o = oamsprites[j];
        o.y = static_cast<u8>(y);
        o.x = spr[3];
        o.attributes = static_cast<u8>(((attr & 0x20) >> 3) | (attr & 3));
        o.flip = (attr & 0x80) ? static_cast<u8>(height - 1) : 0;
        o.hflip = (attr & 0x40) ? 1 : 0;
        // An 8x16 sprite's two tiles lie next to each other in one page: row r of the pair is tile row r & 7
        // of the first (r < 8) or the second tile, which is group r >> 2 counted from the first.
        if (height == 16) {
            o.page = static_cast<u8>((t & 1) * 4 + (t >> 6));
            o.offset = static_cast<u16>((t & 0x3E) * 16);
        } else {
            // Plus the sprite pattern table, which may change between lines.
            o.page = static_cast<u8>(t >> 6);
            o.offset = static_cast<u16>((t & 0x3F) * 16);
        }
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

// The line's entries from its list. Tiles $FD and $FE go through the board's tile hook (its latch may
// switch the page they are drawn from) on the way above.
void takelist(int scanline, int height) {
    void (*tilehook)(u8, int) = nes->mapper ? nes->mapper->tile : nullptr;
    const int nohit = nes->rom && nes->rom->sprite0hack;
    const int n = linecount[scanline];
    const u8 *const list = linesprites[scanline];
    const int table = (height == 8 && (nes->control0 & 8)) ? 4 : 0;
    u8 *const *const pages[2] = {nes->cachepages, nes->cachepages_hflip};
    int count = 0;
    for (int k = 0; k < n; k++) {
        const int j = list[k];
        if (tilehook) {
            const u8 t = nes->sprmem[4 * j + 1];
            if (t == 0xFD || t == 0xFE) {
                if (!takesprite(count, j, scanline - nes->sprmem[4 * j], height, nohit, tilehook)) break;
                continue;
            }
        }
        if (count == 8) {
            nes->status |= 0x20;
            break;
        }
        const oamsprite_t &o = oamsprites[j];
        sprtemp_t &e = sprtemp[count++];
        e.attributes = o.attributes;
        e.x = o.x;
        e.kind = (j == 0 && !nohit) ? 2 : 1;
        const u32 row = static_cast<u32>(scanline - o.y) ^ o.flip;
        const u8 *g = cachepage(pages[o.hflip], o.page + table) + o.offset + (row >> 2) * 8;
        const u32 shift = 2 * (row & 3);
        e.pixels[0] = load_le32(g) >> shift;
        e.pixels[1] = load_le32(g + 4) >> shift;
    }
    sprcount = count;
}
}  // namespace

void ppu_sprmemchanged() { oamchanged = true; }

void ppu_getsprites() {
    // Entries past the last evaluation's count are empty already.
    if (sprcount)
        for (sprtemp_t &e : sprtemp) e.kind = 0;
    sprcount = 0;
    const int scanline = nes->scanline;
    // The pre-render line's evaluation finds nothing: no sprite starts above the picture.
    if (scanline < 0) {
        oambuilds = 0;
        return;
    }
    const int height = (nes->control0 & 0x20) ? 16 : 8;
    const u8 *const sprmem = nes->sprmem;
    if (scanline < 240) {
        if (scanline == 0 && oamlists && !oamchanged) oamchanged = std::memcmp(sprmem, oamcopy, sizeof(oamcopy)) != 0;
        if (oamchanged || height != oamheight) oamlists = false;
        if (!oamlists && oambuilds < 2) {
            std::memcpy(oamcopy, sprmem, sizeof(oamcopy));
            oamheight = height;
            oamchanged = false;
            buildlists(height);
            oamlists = true;
            oambuilds++;
        }
        if (oamlists) {
            if (linecount[scanline]) takelist(scanline, height);
            return;
        }
    }
    void (*tilehook)(u8, int) = nes->mapper ? nes->mapper->tile : nullptr;
    const int nohit = nes->rom && nes->rom->sprite0hack;
    int count = 0;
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
    sprcount = count;
}
