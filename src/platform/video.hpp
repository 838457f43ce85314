// Video output: 8-bit pixels to the 320x240 RGB565 display, overlay and pacing.
#pragma once
#include <array>

#include "types.hpp"

// Change entries through video_setpalentry: converted rows are kept while their colours stand.
extern u16 palette16[256];
extern int screenw, screenh, screenscale;
// Disk activity since the last frame, set by the disk drive: bit 0 read, bit 1 write. Cleared once shown.
extern int fdsdrive;
// The indicators, 24x24 pixel values (menu colours), 0 transparent.
extern const std::array<u8, 24 * 24> disk_read;
extern const std::array<u8, 24 * 24> disk_write;

void video_init();
void video_reinit();
void video_kill();
void video_setpalentry(int index, u16 colour);
void video_updateline(int line, const u8 *pixels);
void video_endframe();  // presents the picture with the overlay and the disk indicator
// Waits until the next frame is due (17, 17, 16 ms) when the frame rate is limited or the menu is open.
void video_pace();
void video_update(const u8 *buffer, int pitch);
u16 video_getpixel(int x, int y);  // outside the 256x240 picture: the backdrop colour
u16 video_getpalette(int index);
u16 *video_getscreen();
// Changes whenever entries of palette16 may have changed (through video_setpalentry, or a mode change).
extern u64 palettestamp;
// The emulated lines 8-231 as last handed over: 224 rows of 256 palette-RAM indices, 256 bytes apart.
const u8 *video_getnesscreen();
void video_copyscreen();
void video_minimize();
void video_setwindowpos();
void video_getwindowpos(int *x, int *y);
void video_togglefullscreen();

// Nearest-neighbour scaling with truncated 16.16 steps; destination rows are dw + dextra pixels apart.
void bitmap_scale(int sx, int sy, int sw, int sh, int dw, int dh, int spitch, int dextra, const u16 *src, u16 *dst);

// What each backend (SDL, headless) supplies; everything else lives in platform/video.cpp.
// Sets the 320x240 16-bit mode: the surface's pixels (null when the mode set failed) and its pitch in bytes.
u16 *video_backend_setmode(int *pitch);
void video_backend_flip();
u32 video_backend_getticks();
void video_backend_idle();         // one turn of the pacing wait's last millisecond
void video_backend_sleep(u32 ms);  // gives the processor away for about `ms` milliseconds
void video_backend_showcursor(int show);
void video_backend_line(int line, const u8 *pixels);  // every emulated line 0-239 as it is handed over
