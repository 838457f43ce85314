// Screenshots. The picture is the copy video output keeps of the emulated lines 8-231 as the renderer
// produced them (palette-RAM indices); its colours are the display's 16-bit palette, widened.
#include "platform/screenshot.hpp"

#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "machine/nes.hpp"
#include "platform/file.hpp"
#include "platform/video.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"

// screenshot() finds a free name and passes it to savepcx or savepng, which take the same pixels
// and palette16 and mask each pixel to five bits, so both formats show the same colours. The PCX
// file is built whole in memory and written in one call, while libpng streams the PNG through
// png_sink. Both end in finish, which closes the file and settles the result. The widening here
// maps full scale to full scale: a five-bit 31 becomes 255 and 16 becomes 132.
void screenshot_rgb(u16 colour, u8 *rgb) {
    const int r = (colour >> 11) & 31, g = (colour >> 5) & 63, b = colour & 31;
    rgb[0] = static_cast<u8>((r << 3) | (r >> 2));
    rgb[1] = static_cast<u8>((g << 2) | (g >> 4));
    rgb[2] = static_cast<u8>((b << 3) | (b >> 2));
}

// PCX words are little-endian whatever the host's byte order: 256 is stored as 00 01.
static void put_le16(u8 *p, int v) {
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}

void screenshot_pcx(u8 *out, const u8 *pixels, const u16 *colours) {
    std::memset(out, 0, 128);
    out[0] = 10;  // manufacturer
    out[1] = 5;   // version
    out[2] = 1;   // run-length encoding
    out[3] = 8;   // bits per pixel
    // The window corners are inclusive, so 255 and 223 describe 256 by 224 pixels; the upper left
    // corner stays at 0 from the memset.
    put_le16(out + 8, SHOT_WIDTH - 1);
    put_le16(out + 10, SHOT_HEIGHT - 1);
    out[65] = 1;  // colour planes
    put_le16(out + 66, SHOT_WIDTH);
    put_le16(out + 68, 1);
    // Every value stays below 0xC0, so each byte is a literal of the run-length scheme: no runs needed.
    u8 *image = out + 128;
    // Masking keeps the low five bits, so index 0x21 is stored as 1 and pixels refer only to the
    // first 32 palette entries.
    for (int i = 0; i < SHOT_WIDTH * SHOT_HEIGHT; i++) image[i] = pixels[i] & 0x1F;
    u8 *palette = image + SHOT_WIDTH * SHOT_HEIGHT;
    *palette++ = 12;
    // All 256 colours are read, so the caller's array must be that long; these 768 bytes end
    // exactly at PCX_SIZE.
    for (int i = 0; i < 256; i++) screenshot_rgb(colours[i], palette + 3 * i);
}

// Both writers call this before opening the file, so a missing picture leaves no empty file
// behind. The pointer is borrowed and must not be freed.
static const u8 *picture(const char *name) {
    const u8 *pixels = video_getnesscreen();
    if (!pixels) log_error("screenshot: no picture to save in '%s'\n", name);
    return pixels;
}

// A write is only done once the file is closed: the system may report a full disk at that point.
static int finish(int file, bool written, const char *name) {
    // The close comes before the test of written, so the file is released after a failed write
    // too.
    const int closed = file_close(file);
    if (written && closed == 0) return 0;
    log_error("screenshot: unable to write '%s'\n", name);
    return 1;
}

int savepcx(const char *name) {
    const u8 *pixels = picture(name);
    if (!pixels) return 1;
    std::vector<u8> data(PCX_SIZE);
    screenshot_pcx(data.data(), pixels, palette16);
    const int file = file_open(name, "uwb");
    if (file < 0) {
        log_error("screenshot: unable to create '%s'\n", name);
        return 1;
    }
    // A short write counts as a failure, just like an error return.
    const bool written = file_write(file, data.data(), static_cast<int>(data.size())) == static_cast<int>(data.size());
    return finish(file, written, name);
}

namespace {
// Lives in savepng's frame and is reached by pointer, so its contents survive a longjmp out of
// libpng.
struct pngsink_t {
    int file;
    bool failed;
};

void png_sink(png_structp png, png_bytep data, png_size_t length) {
    pngsink_t *sink = static_cast<pngsink_t *>(png_get_io_ptr(png));
    if (file_write(sink->file, data, static_cast<int>(length)) != static_cast<int>(length)) {
        sink->failed = true;
        // Does not return: it jumps to the setjmp in png_encode, which frees the libpng
        // structures.
        png_error(png, "write failed");
    }
}

// Has to exist although it does nothing: given a null flush function, libpng falls back to its
// own, which treats the I/O pointer as a stdio FILE.
void png_flush(png_structp) {}

// libpng reports failures by longjmp: nothing with a destructor lives in this frame.
bool png_encode(int file, png_bytep *rows, pngsink_t *sink) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    sink->file = file;
    // Returns 0 when first reached and nonzero when libpng jumps back here. png and info are set
    // before this point and not changed after it, so both are still valid for the cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, png_sink, png_flush);
    png_set_IHDR(png, info, SHOT_WIDTH, SHOT_HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // libpng keeps only the row pointers, so the rows and the pixels behind them must stay alive
    // until png_write_png is done.
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return !sink->failed;
}
}  // namespace

int savepng(const char *name) {
    const u8 *pixels = picture(name);
    if (!pixels) return 1;
    // The colours of the PCX file's palette for the same pixel values.
    std::vector<u8> rgb(SHOT_WIDTH * SHOT_HEIGHT * 3);
    for (int i = 0; i < SHOT_WIDTH * SHOT_HEIGHT; i++) screenshot_rgb(palette16[pixels[i] & 0x1F], &rgb[3 * i]);
    std::vector<png_bytep> rows(SHOT_HEIGHT);
    // Each row starts 768 bytes after the previous one; rgb must not be resized once these
    // pointers are taken.
    for (int y = 0; y < SHOT_HEIGHT; y++) rows[y] = rgb.data() + y * SHOT_WIDTH * 3;
    const int file = file_open(name, "uwb");
    if (file < 0) {
        log_error("screenshot: unable to create '%s'\n", name);
        return 1;
    }
    pngsink_t sink{file, false};
    const bool written = png_encode(file, rows.data(), &sink);
    return finish(file, written, name);
}

int screenshot_name(char *name, size_t size, const char *dir, const char *extension) {
    for (int n = 0; n < SHOT_NAMES; n++) {
        // snprintf returns the length it needed without the terminator, so a result equal to size
        // is already truncated: a 1100-byte buffer holds at most 1099 characters.
        if (std::snprintf(name, size, "%s/shot%04d.%s", dir, n, extension) >= static_cast<int>(size)) {
            log_error("screenshot: the screenshot path '%s' is too long\n", dir);
            return 1;
        }
        // A name that cannot be opened for reading is taken as free, and name then already holds
        // the result. Gaps are filled first: with shot0000 and shot0002 present, the answer is
        // shot0001.
        const int file = file_open(name, "rb");
        if (file < 0) return 0;
        file_close(file);
    }
    log_warning(
        "there is already 9999 screenshots in this directory, please pick another one in the configuration "
        "file.\n");
    return 1;
}

void screenshot() {
    if (!nes->rom) return;
    const bool pcx = config.shotformat == 0;
    struct stat st;
    // mkdir creates only the last component of the path. A failure is logged without stopping
    // here; the writer then reports that it could not create the file.
    if (stat(config.shotpath, &st) != 0 && mkdir(config.shotpath, 0755) != 0)
        log_error("screenshot: unable to create the directory '%s'\n", config.shotpath);
    char name[1100];
    if (screenshot_name(name, sizeof(name), config.shotpath, pcx ? "pcx" : "png")) return;
    log_message(pcx ? "saving pcx...\n" : "saving png...\n");
    if ((pcx ? savepcx(name) : savepng(name)) == 0) log_message("screenshot saved: %s\n", name);
}
