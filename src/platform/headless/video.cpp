// Placeholder video output until the picture lands.
#include "platform/video.hpp"

u16 palette16[256];
static u16 work[320 * 240];

void video_init() {}
void video_reinit() {}
void video_kill() {}
void video_setpalentry(int index, u16 colour) {
    palette16[index & 0xFF] = colour;
    palette16[(index | 0x80) & 0xFF] = colour;
}
void video_updateline(int, const u8 *) {}
void video_endframe() {}
void video_update(const u8 *, int) {}
u16 video_getpixel(int, int) { return 0; }
u16 video_getpalette(int index) { return palette16[index & 0xFF]; }
u16 *video_getscreen() { return work; }
u8 *video_getnesscreen() { return nullptr; }
void video_copyscreen() {}
void video_minimize() {}
void video_setwindowpos() {}
void video_getwindowpos(int *x, int *y) { *x = *y = 0; }
void video_togglefullscreen() {}
