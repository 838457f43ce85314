// Video output shared by both backends: palette conversion into the 320x240 work buffer, the title and
// frame-rate overlay, the disk indicator, scaling to the display, and frame pacing (which the shell calls).
#include "platform/video.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cart/rom.hpp"
#include "gui/gui2_draw.hpp"
#include "machine/nes.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"
#include "shell/vimbra.hpp"

u16 palette16[256];
u64 palettestamp = 1;
int screenw, screenh, screenscale;
int fdsdrive;

namespace {
constexpr int W = 320, H = 240;

// The disk indicators: a framed square with its lower right corner cut in three one-pixel steps.
constexpr std::array<u8, 24 * 24> make_disk(u8 fill) {
    std::array<u8, 24 * 24> d{};
    for (int y = 0; y < 24; y++) {
        int last = y < 20 ? 23 : 23 - (y - 19);
        for (int x = 0; x <= last; x++) {
            bool frame = y == 0 || y == 23 || x == 0 || x == last;
            d[y * 24 + x] = frame ? 195 : fill;
        }
    }
    return d;
}
constexpr auto disk_read_image = make_disk(202);
static_assert(disk_read_image[23 * 24 + 19] == 195 && disk_read_image[23 * 24 + 20] == 0);

u16 *surface;      // the display surface's pixels, or null
int surfacepitch;  // its row pitch in pixels
u16 *tmpscreen;
int _screen_allocated;
int frames;
u32 time1, time2;
int fps;
char fpsstr[256];
u32 lasttime;

// What each picture row of the work buffer shows: the indices it was converted from and the palette
// generation they were converted under. Most lines of a frame repeat the same line of the frame before
// (still backgrounds, status bars, blank bands), or the line above them (sky, floors); such a line is
// already on screen or a copy away. Anything else that draws into the buffer makes the rows it touches
// stale by giving them an old generation; a new generation makes every row stale.
constexpr int FIRSTROW = 8, ROWS = 224;
u8 shownpixels[ROWS][256];
u64 shownstamp[ROWS];
// What changed in each row of the work buffer since the scaled display last showed it, one bit per span
// of 16 picture pixels (bit n: pixels 16n to 16n + 15). The display surface keeps its pixels between
// frames, so only those spans are scaled again. A line that differs from the frame before mostly
// differs in a few spans (sprites moving over a still background), and only those are converted.
constexpr int SPAN = 16;
constexpr u16 ALLSPANS = 0xFFFF;
u16 rowchanged[H];

void stale_rows(int first, int last) {
    for (int y = std::max(first, 0); y <= std::min(last, H - 1); y++) {
        rowchanged[y] = ALLSPANS;
        if (y >= FIRSTROW && y < FIRSTROW + ROWS) shownstamp[y - FIRSTROW] = palettestamp - 1;
    }
}

void stale_all() {
    palettestamp++;
    std::fill(std::begin(rowchanged), std::end(rowchanged), ALLSPANS);
}

void scale(int sx, int sy, int sw, int sh, int dw, int dh, int spitch, int dextra, const u16 *src, u16 *dst,
           const u16 *changed);

inline void store_pair(u16 *dst, u16 a, u16 b) {
    // Two pixels per 32-bit store, the first at the lower address.
    u32 v = std::endian::native == std::endian::little ? (a | (static_cast<u32>(b) << 16))
                                                       : (b | (static_cast<u32>(a) << 16));
    std::memcpy(dst, &v, 4);
}

inline void convert_span(u16 *dst, const u8 *src) {
    for (int x = 0; x < SPAN; x += 8) {
        store_pair(dst + x, palette16[src[x]], palette16[src[x + 1]]);
        store_pair(dst + x + 2, palette16[src[x + 2]], palette16[src[x + 3]]);
        store_pair(dst + x + 4, palette16[src[x + 4]], palette16[src[x + 5]]);
        store_pair(dst + x + 6, palette16[src[x + 6]], palette16[src[x + 7]]);
    }
}

inline bool span_differs(const u8 *a, const u8 *b) {
    u64 a0, a1, b0, b1;
    std::memcpy(&a0, a, 8);
    std::memcpy(&a1, a + 8, 8);
    std::memcpy(&b0, b, 8);
    std::memcpy(&b1, b + 8, 8);
    return ((a0 ^ b0) | (a1 ^ b1)) != 0;
}

inline void convert_row(u16 *dst, const u8 *src) {
    for (int x = 0; x < 256; x += SPAN) convert_span(dst + x, src + x);
}

// The colours of every two neighbouring emulated pixels (values below 32) as one stored word: entry
// a | b << 8 holds colour a for the lower address and colour b for the higher, so that two index bytes as
// they lie in a little-endian word are the entry's number once masked. video_setpalentry keeps it in step
// with entries 0-31 of palette16, so a line converts two pixels per lookup.
constexpr u32 PAIRMASK = 0x1F1F;
u32 pairs[PAIRMASK + 1];

inline u32 pairword(u16 first, u16 second) {
    return std::endian::native == std::endian::little ? (first | (static_cast<u32>(second) << 16))
                                                      : (second | (static_cast<u32>(first) << 16));
}

void setpairs(int i) {
    const u16 c = palette16[i];
    for (int j = 0; j < 32; j++) {
        pairs[i | (j << 8)] = pairword(c, palette16[j]);
        pairs[j | (i << 8)] = pairword(palette16[j], c);
    }
}

// Words that compile to single loads and stores (the handheld's compiler may copy a memcpy'd word
// through the stack); the addresses must be multiples of 4.
using word_t = u32 __attribute__((may_alias));
inline u32 loadword(const void *p) { return *static_cast<const word_t *>(p); }
inline void storeword(void *p, u32 v) { *static_cast<word_t *>(p) = v; }

// The pair entry at a byte offset into `pairs`: the offsets below come straight from index words with one
// shift and one mask. Those of bytes 0-1 and 2-3 of a word `w` (little-endian order, values below 32):
inline u32 pairat(u32 offset) { return loadword(reinterpret_cast<const u8 *>(pairs) + offset); }
inline u32 lowpair(u32 w) { return (w << 2) & (PAIRMASK << 2); }
inline u32 highpair(u32 w) { return (w >> 14) & (PAIRMASK << 2); }

// Four pixels, the first in the lowest byte of `w` as it lies in memory, into a word-aligned row.
inline void convert4(u16 *dst, u32 w) {
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
    if (w & 0xE0E0E0E0u) {
        store_pair(dst, palette16[w & 0xFF], palette16[(w >> 8) & 0xFF]);
        store_pair(dst + 2, palette16[(w >> 16) & 0xFF], palette16[w >> 24]);
        return;
    }
    storeword(dst, pairat(lowpair(w)));
    storeword(dst + 2, pairat(highpair(w)));
}

inline bool wordaligned(const void *p) { return (reinterpret_cast<uintptr_t>(p) & 3) == 0; }

// The word-wise conversion and scaling below are for 32-bit processors (the handheld). A 64-bit host
// compares lines with wide loads in memcmp and copies ten-byte groups in two moves, so the byte-wise paths
// are faster there.
constexpr bool wordwise = sizeof(void *) == 4;

// A whole row, remembering the pixels in `shown`; all three word-aligned.
void convert_row_fast(u16 *dst, const u8 *src, u8 *shown) {
    for (int x = 0; x < 256; x += 4) {
        const u32 w = loadword(src + x);
        storeword(shown + x, w);
        convert4(dst + x, w);
    }
}

// Only the spans that differ from `shown`, compared in whole words; returns them.
// Only the spans that differ from `shown`, compared in whole words two spans a step (most are unchanged,
// and the step's pointer updates are shared); returns them.
inline void take_span(u16 *dst, u8 *shown, u32 a, u32 b, u32 c, u32 d) {
    storeword(shown, a);
    storeword(shown + 4, b);
    storeword(shown + 8, c);
    storeword(shown + 12, d);
    convert4(dst, a);
    convert4(dst + 4, b);
    convert4(dst + 8, c);
    convert4(dst + 12, d);
}

u16 convert_changes(u16 *dst, const u8 *src, u8 *shown) {
    u32 spans = 0;
    const u8 *const end = src + 256;
    for (const u8 *s = src; s != end; s += 2 * SPAN, shown += 2 * SPAN) {
        const u32 a = loadword(s), b = loadword(s + 4), c = loadword(s + 8), d = loadword(s + 12);
        const u32 e = loadword(s + 16), f = loadword(s + 20), g = loadword(s + 24), h = loadword(s + 28);
        const u32 first =
            (a ^ loadword(shown)) | (b ^ loadword(shown + 4)) | (c ^ loadword(shown + 8)) | (d ^ loadword(shown + 12));
        const u32 second = (e ^ loadword(shown + 16)) | (f ^ loadword(shown + 20)) | (g ^ loadword(shown + 24)) |
                           (h ^ loadword(shown + 28));
        if ((first | second) == 0) continue;
        const int x = static_cast<int>(s - src);
        if (first) {
            spans |= 1u << (x / SPAN);
            take_span(dst + x, shown, a, b, c, d);
        }
        if (second) {
            spans |= 2u << (x / SPAN);
            take_span(dst + x + SPAN, shown + SPAN, e, f, g, h);
        }
    }
    return static_cast<u16>(spans);
}

void draw_overlay() {
    if (nes->rom) {
        char title[40];
        const char *name = nes->rom->name;
        size_t len = strnlen(name, sizeof(nes->rom->name));
        if (len <= 33)
            std::snprintf(title, sizeof(title), "%.*s", static_cast<int>(len), name);
        else
            std::snprintf(title, sizeof(title), "%.32s..", name);
        gui_draw_text32(tmpscreen, W, 4, 42, 14, title);
    }
    gui_draw_text32(tmpscreen, W, 4, 244, 14, fpsstr);
    // The shadow reaches one row below the glyphs.
    stale_rows(14, 14 + gui_font_char_height);
}

void draw_disk() {
    const u8 *image = (fdsdrive & 2) ? disk_write.data() : disk_read.data();
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 24; x++)
            if (u8 v = image[y * 24 + x]) tmpscreen[(8 + y) * W + 24 + x] = palette16[v];
    stale_rows(8, 8 + 23);
    fdsdrive = 0;
}

void present() {
    if (surface && tmpscreen != surface) {
        if (config.windowed) {
            // The surface's rows were not 640 bytes apart, so the picture is drawn aside and copied.
            for (int y = 0; y < H; y++) std::memcpy(surface + y * surfacepitch, tmpscreen + y * W, W * 2);
        } else {
            scale(32, 8, 256, 224, W, H, W, surfacepitch - W, tmpscreen, surface, rowchanged);
            std::fill(std::begin(rowchanged), std::end(rowchanged), 0);
        }
    }
    if (surface) video_backend_flip();
}

void own_buffer() {
    if (!_screen_allocated) {
        tmpscreen = static_cast<u16 *>(std::calloc(W * H, sizeof(u16)));
        if (!tmpscreen) {
            log_message("video: out of memory for the work buffer\n");
            std::exit(1);
        }
        _screen_allocated = 1;
    }
}

void free_buffer() {
    if (_screen_allocated) std::free(tmpscreen);
    _screen_allocated = 0;
    tmpscreen = nullptr;
}
}  // namespace

extern const std::array<u8, 24 * 24> disk_read = disk_read_image;
extern const std::array<u8, 24 * 24> disk_write = make_disk(200);

void video_init() {
    _screen_allocated = 0;
    tmpscreen = nullptr;
    video_reinit();
}

void video_reinit() {
    stale_all();
    screenw = W;
    screenh = H;
    screenscale = 1;
    int pitch = 0;
    surface = video_backend_setmode(&pitch);
    surfacepitch = pitch / 2;
    if (!surface || surfacepitch < W) {
        if (surface)
            log_message("video: display rows of %d bytes are too short\n", pitch);
        else
            log_message("video: unable to set the video mode\n");
        surface = nullptr;
    }
    if (config.windowed && surface && surfacepitch == W) {
        free_buffer();
        tmpscreen = surface;
    } else {
        if (!_screen_allocated) tmpscreen = nullptr;
        own_buffer();
    }
}

void video_kill() {
    free_buffer();
    video_backend_showcursor(1);
}

void video_setpalentry(int index, u16 colour) {
    // Games rewrite their whole palette every frame; only a real change makes the converted rows stale.
    u16 &a = palette16[index & 0xFF], &b = palette16[(index | 0x80) & 0xFF];
    if (a == colour && b == colour) return;
    palettestamp++;
    a = colour;
    b = colour;
    if ((index & 0xFF) < 32) setpairs(index & 0xFF);
}

void video_updateline(int line, const u8 *pixels) {
    video_backend_line(line, pixels);
    if (line < FIRSTROW || line >= FIRSTROW + ROWS) return;
    const int r = line - FIRSTROW;
    // Without a display the rows still keep the picture for screenshots; a display made later starts
    // from a new palette generation, so they are converted again then.
    if (!tmpscreen) {
        std::memcpy(shownpixels[r], pixels, 256);
        return;
    }
    u16 *const row = tmpscreen + line * W + 32;
    u8 *const shown = shownpixels[r];
    // The renderer's lines are word-aligned; others are copied so that they are.
    alignas(4) u8 aligned[256];
    if (!wordaligned(pixels)) pixels = static_cast<const u8 *>(std::memcpy(aligned, pixels, 256));
    const bool fast = wordwise && wordaligned(row);
    if (shownstamp[r] == palettestamp) {
        // The row shows `shown` in today's colours: only what changed is converted.
        if (fast) {
            rowchanged[line] |= convert_changes(row, pixels, shown);
            return;
        }
        if (std::memcmp(pixels, shown, 256) == 0) return;
        u16 spans = 0;
        for (int x = 0; x < 256; x += SPAN) {
            if (!span_differs(pixels + x, shown + x)) continue;
            convert_span(row + x, pixels + x);
            std::memcpy(shown + x, pixels + x, SPAN);
            spans |= static_cast<u16>(1u << (x / SPAN));
        }
        rowchanged[line] |= spans;
        return;
    }
    if (r > 0 && shownstamp[r - 1] == palettestamp && std::memcmp(pixels, shownpixels[r - 1], 256) == 0) {
        std::memcpy(row, row - W, 256 * sizeof(u16));
        std::memcpy(shown, pixels, 256);
    } else if (fast) {
        convert_row_fast(row, pixels, shown);
    } else {
        convert_row(row, pixels);
        std::memcpy(shown, pixels, 256);
    }
    rowchanged[line] = ALLSPANS;
    shownstamp[r] = palettestamp;
}

void video_update(const u8 *buffer, int pitch) {
    if (!tmpscreen) return;
    stale_all();
    for (int r = 0; r < 232; r++) convert_row(tmpscreen + (r + 8) * W + 32, buffer + r * pitch);
    video_endframe();
}

void video_endframe() {
    if (!tmpscreen) return;
    frames++;
    if (config.showinfo) {
        time2 = video_backend_getticks();
        if (time2 - time1 >= 1000) {
            fps = static_cast<int>(static_cast<u32>(frames) * 1000u / (time2 - time1));
            time1 = time2;
            frames = 0;
            std::snprintf(fpsstr, sizeof(fpsstr), "%d fps", fps);
        }
        if (!gui_active) draw_overlay();
    }
    if (nes->rom && nes->rom->mapper == 20 && fdsdrive) draw_disk();
    present();
    // Drawing straight into the display surface: a flip may hand back another buffer. The menu draws
    // over the picture too.
    if (tmpscreen == surface || gui_active) stale_all();
}

void video_pace() {
    if (!gui_active && !config.limitfps) return;
    // 17, 17, 16 ms: 60 frames per second on average. Sound is produced per emulated frame, so a flat
    // 16 ms (62.5 fps) would make 4% more samples than the device plays and drop some every frame.
    static constexpr u32 steps[3] = {17, 17, 16};
    static int phase;
    // Asleep until the last millisecond (a battery-powered handheld), then a short spin to hit the tick.
    u32 now = video_backend_getticks();
    if (now - lasttime < steps[phase] - 1) video_backend_sleep(steps[phase] - 1 - (now - lasttime));
    while ((now = video_backend_getticks()) - lasttime < steps[phase]) video_backend_idle();
    lasttime = now;
    phase = (phase + 1) % 3;
}

namespace {
// The display's scale, 256 columns onto 320, takes five destination pixels from five consecutive source
// pixels, each group starting on the last pixel of the one before; the truncated step puts the first group
// one pixel later. Such rows are copied ten bytes at a time.
// The first group of five repeats source pixel 0; group k after it is source pixels 4k - 1 to 4k + 3.
inline void first_group(u16 *d, const u16 *s) {
    d[0] = s[0];
    std::memcpy(d + 1, s, 4 * sizeof(u16));
}

// Four groups from `g`, the first source pixel of the first of them.
inline void four_groups(u16 *d, const u16 *g) {
    std::memcpy(d, g, 5 * sizeof(u16));
    std::memcpy(d + 5, g + 4, 5 * sizeof(u16));
    std::memcpy(d + 10, g + 8, 5 * sizeof(u16));
    std::memcpy(d + 15, g + 12, 5 * sizeof(u16));
}

// The same four groups in whole words, for word-aligned rows on a little-endian host: destination span n
// from source pixels 16n - 1 to 16n + 15, `s` pointing at pixel 16n. Word k of the source holds pixels
// 2k (low half) and 2k + 1; destination words pair pixels that straddle two source words, or repeat the
// last pixel of a group.
inline void four_groups_words(u16 *d, const u16 *s) {
    const u32 w0 = loadword(s - 2), w1 = loadword(s), w2 = loadword(s + 2), w3 = loadword(s + 4), w4 = loadword(s + 6),
              w5 = loadword(s + 8), w6 = loadword(s + 10), w7 = loadword(s + 12), w8 = loadword(s + 14);
    auto straddle = [](u32 a, u32 b) { return (a >> 16) | (b << 16); };
    auto twice = [](u32 a) { return (a >> 16) | (a & 0xFFFF0000u); };
    storeword(d, straddle(w0, w1));
    storeword(d + 2, straddle(w1, w2));
    storeword(d + 4, twice(w2));
    storeword(d + 6, w3);
    storeword(d + 8, w4);
    storeword(d + 10, straddle(w4, w5));
    storeword(d + 12, straddle(w5, w6));
    storeword(d + 14, twice(w6));
    storeword(d + 16, w7);
    storeword(d + 18, w8);
}

bool groups_of_five(int sx, u32 xstep, int dw) {
    static int lastsx = -1, lastdw = -1;
    static u32 laststep;
    static bool lastresult;
    if (sx == lastsx && dw == lastdw && xstep == laststep) return lastresult;
    bool ok = dw % 5 == 0 && sx >= 0;
    u32 xacc = static_cast<u32>(sx) << 16;
    for (int i = 0; ok && i < dw; i++, xacc += xstep) {
        int expected = 4 * (i / 5) - 1 + i % 5;
        if (expected < 0) expected = 0;
        ok = static_cast<int>(xacc >> 16) == sx + expected;
    }
    lastsx = sx;
    lastdw = dw;
    laststep = xstep;
    lastresult = ok;
    return ok;
}
}  // namespace

void bitmap_scale(int sx, int sy, int sw, int sh, int dw, int dh, int spitch, int dextra, const u16 *src, u16 *dst) {
    scale(sx, sy, sw, sh, dw, dh, spitch, dextra, src, dst, nullptr);
}

namespace {
// When `changed` is given, destination rows whose source row has no changed span are left as they are;
// in rows of groups of five, so are the groups that read no pixel of a changed span.
void scale(int sx, int sy, int sw, int sh, int dw, int dh, int spitch, int dextra, const u16 *src, u16 *dst,
           const u16 *changed) {
    if (dw <= 0 || dh <= 0) return;
    u32 xstep = (static_cast<u32>(sw) << 16) / static_cast<u32>(dw);
    u32 ystep = (static_cast<u32>(sh) << 16) / static_cast<u32>(dh);
    u32 yacc = static_cast<u32>(sy) << 16;
    const bool fives = groups_of_five(sx, xstep, dw);
    const u16 *lastrow = nullptr;
    const u16 *lastdst = nullptr;
    for (int j = 0; j < dh; j++, yacc += ystep) {
        const u16 spans = changed ? changed[yacc >> 16] : ALLSPANS;
        if (spans == 0) {
            dst += dw + dextra;
            continue;
        }
        const u16 *row = src + (yacc >> 16) * spitch;
        if (spans != ALLSPANS && fives && dw == 5 * 4 * SPAN) {
            // Destination span n holds groups 4n to 4n + 3, made of source pixels 16n - 1 to 16n + 15:
            // it is redone when its source span or the one before changed.
            u32 need = (spans | (spans << 1)) & ALLSPANS;
            const u16 *s = row + sx;
            if (need & 1) {
                first_group(dst, s);
                for (int k = 1; k < 4; k++) std::memcpy(dst + 5 * k, s + 4 * k - 1, 5 * sizeof(u16));
                need &= need - 1;
            }
            const bool words =
                wordwise && std::endian::native == std::endian::little && wordaligned(s) && wordaligned(dst);
            while (need) {
                const int n = std::countr_zero(need);
                need &= need - 1;
                if (words)
                    four_groups_words(dst + 20 * n, s + 16 * n);
                else
                    four_groups(dst + 20 * n, s + 16 * n - 1);
            }
            lastrow = nullptr;
            dst += dw + dextra;
            continue;
        }
        if (row == lastrow) {
            // A repeated source row scales to the destination row just written.
            std::memcpy(dst, lastdst, static_cast<size_t>(dw) * sizeof(u16));
            lastdst = dst;
            dst += dw + dextra;
            continue;
        }
        lastrow = row;
        lastdst = dst;
        if (fives) {
            const u16 *s = row + sx;
            first_group(dst, s);
            const int groups = dw / 5;
            u16 *d = dst + 5;
            const u16 *g = s + 3;
            int k = 1;
            if (wordwise && std::endian::native == std::endian::little && wordaligned(s) && wordaligned(dst)) {
                // Finish the first span group by group, then the rest in words.
                for (; k < 4 && k < groups; k++, d += 5, g += 4) std::memcpy(d, g, 5 * sizeof(u16));
                for (; k + 4 <= groups; k += 4, d += 20, g += 16) four_groups_words(d, g + 1);
            }
            for (; k + 4 <= groups; k += 4, d += 20, g += 16) four_groups(d, g);
            for (; k < groups; k++, d += 5, g += 4) std::memcpy(d, g, 5 * sizeof(u16));
            dst += dw + dextra;
            continue;
        }
        u32 xacc = static_cast<u32>(sx) << 16;
        int i = 0;
        for (; i + 8 <= dw; i += 8) {
            dst[0] = row[xacc >> 16];
            dst[1] = row[(xacc + xstep) >> 16];
            dst[2] = row[(xacc + 2 * xstep) >> 16];
            dst[3] = row[(xacc + 3 * xstep) >> 16];
            dst[4] = row[(xacc + 4 * xstep) >> 16];
            dst[5] = row[(xacc + 5 * xstep) >> 16];
            dst[6] = row[(xacc + 6 * xstep) >> 16];
            dst[7] = row[(xacc + 7 * xstep) >> 16];
            xacc += 8 * xstep;
            dst += 8;
        }
        for (; i < dw; i++, xacc += xstep) *dst++ = row[xacc >> 16];
        dst += dextra;
    }
}
}  // namespace

u16 video_getpixel(int x, int y) {
    // The zapper asks with pointer positions up to 255 on both axes; the picture has 240 rows.
    if (x < 0 || x > 255 || y < 0 || y >= H || !tmpscreen) return palette16[0];
    return tmpscreen[y * W + 32 + x];
}

u16 video_getpalette(int index) { return palette16[index & 0xFF]; }
u16 *video_getscreen() {
    // The caller may draw anywhere in it.
    stale_all();
    return tmpscreen;
}
// Every line handed over ends up in its row of `shownpixels`, whichever way it was converted.
const u8 *video_getnesscreen() { return shownpixels[0]; }
void video_copyscreen() {}
void video_minimize() {}
void video_setwindowpos() {}

void video_getwindowpos(int *x, int *y) {
    *x = 0;
    *y = 0;
}

void video_togglefullscreen() {
    config.windowed = !config.windowed;
    video_reinit();
}
