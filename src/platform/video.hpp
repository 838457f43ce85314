// Video output: 8-bit pixels to the 320x240 RGB565 display, overlay and pacing.
#pragma once
#include "types.hpp"

extern u16 palette16[256];

void video_init();
void video_reinit();
void video_kill();
void video_setpalentry(int index, u16 colour);
void video_updateline(int line, const u8 *pixels);
void video_endframe();
void video_update(const u8 *buffer, int pitch);
u16 video_getpixel(int x, int y);
u16 video_getpalette(int index);
u16 *video_getscreen();
u8 *video_getnesscreen();
void video_copyscreen();
void video_minimize();
void video_setwindowpos();
void video_getwindowpos(int *x, int *y);
void video_togglefullscreen();
