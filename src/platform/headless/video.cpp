// Headless display: an in-memory surface, the headless clock, and the last frame kept whole
// (all 240 lines as palette indices and as display colours) for frame hashes and pictures.
#include "platform/headless/headless.hpp"
#include "platform/video.hpp"

static u16 surface[320 * 240];
static u8 frameindices[240 * 256];
static u16 framecolours[240 * 256];
static int flips;

u16 *video_backend_setmode(int *pitch) {
    *pitch = 320 * 2;
    return surface;
}

void video_backend_flip() { flips++; }
u32 video_backend_getticks() { return headless_getticks(); }
// Simulated time passes while the pacing loop waits, so a paced frame never hangs.
void video_backend_idle() { headless_ticks++; }
void video_backend_showcursor(int) {}

void video_backend_line(int line, const u8 *pixels) {
    if (line < 0 || line > 239) return;
    u8 *idx = frameindices + line * 256;
    u16 *col = framecolours + line * 256;
    for (int x = 0; x < 256; x++) {
        idx[x] = pixels[x];
        col[x] = palette16[pixels[x]];
    }
}

const u8 *headless_frame_indices() { return frameindices; }
const u16 *headless_frame_colours() { return framecolours; }
const u16 *headless_surface() { return surface; }
int headless_flips() { return flips; }
