// Screenshots of the emulated picture: 256x224 (lines 8-231) as PCX or PNG in the screenshot directory.
#pragma once
#include <cstddef>

#include "types.hpp"

constexpr int SHOT_WIDTH = 256, SHOT_HEIGHT = 224;
constexpr int SHOT_NAMES = 10000;
constexpr size_t PCX_SIZE = 128 + SHOT_WIDTH * SHOT_HEIGHT + 1 + 768;  // 58241

// Saves the picture under the first free name shot0000 .. shot9999 with the extension of the
// "Screenshot Format" setting (0 pcx, 1 png); nothing without an image. Failures are logged.
void screenshot();
// The first free "%s/shot%04d.%s" name in dir; 1 when all are taken or the name does not fit.
int screenshot_name(char *name, size_t size, const char *dir, const char *extension);
// Writers of the last emulated picture (video_getnesscreen), in the colours of palette16; 0 written, 1 failed
// (logged).
int savepcx(const char *name);
int savepng(const char *name);
// The PCX file of a 256x224 picture of palette indices (pitch 256 bytes) in the given colours.
void screenshot_pcx(u8 *out, const u8 *pixels, const u16 *colours);
// RGB565 widened to 8 bits a component, as shown: the top bits repeat in the new low bits.
void screenshot_rgb(u16 colour, u8 *rgb);
