// The last frame as a 256x240 RGB PNG, in the colours it was displayed with.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/headless/runner/runner.hpp"

int runner_writepng(const char *path, const u16 *colours) {
    FILE *f = std::fopen(path, "wb");
    if (!f) return 1;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return 1;
    }
    std::vector<u8> rows(256 * 240 * 3);
    for (int i = 0; i < 256 * 240; i++) {
        u16 c = colours[i];
        int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
        rows[3 * i] = static_cast<u8>((r << 3) | (r >> 2));
        rows[3 * i + 1] = static_cast<u8>((g << 2) | (g >> 4));
        rows[3 * i + 2] = static_cast<u8>((b << 3) | (b >> 2));
    }
    std::vector<png_bytep> pointers(240);
    for (int y = 0; y < 240; y++) pointers[y] = rows.data() + y * 256 * 3;
    // libpng reports write errors by longjmp; nothing here owns anything a jump could leak but the two below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return 1;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, 256, 240, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 ? 0 : 1;
}
