// Headless display: an in-memory surface, the headless clock, and the last frame kept whole
// (all 240 lines as palette indices and as display colours) for frame hashes and pictures.
#include "platform/video.hpp"

#include <cstring>

#include "platform/headless/headless.hpp"

static u16 surface[320 * 240];
static u8 frameindices[240 * 256];
static u16 linecolours[240][32];
static u16 framecolours[240 * 256];
static int flips;

u16 *video_backend_setmode(int *pitch) {
    *pitch = 320 * 2;
    return surface;
}

void video_backend_flip() { flips++; }
u32 video_backend_getticks() { return headless_getticks(); }
// Simulated time passes while the pacing loop waits, so a paced frame never hangs.
void video_backend_idle() {
    headless_ticks++;
    headless_spins++;
}
void video_backend_sleep(u32 ms) { headless_ticks += ms; }
void video_backend_showcursor(int) {}

// Cheap per line: the indices and the 32 emulated display colours they were shown with.
void video_backend_line(int line, const u8 *pixels) {
    if (line < 0 || line > 239) return;
    std::memcpy(frameindices + line * 256, pixels, 256);
    std::memcpy(linecolours[line], palette16, sizeof(linecolours[line]));
}

const u8 *headless_frame_indices() { return frameindices; }
const u16 *headless_frame_colours() {
    for (int line = 0; line < 240; line++)
        for (int x = 0; x < 256; x++) {
            u8 v = frameindices[line * 256 + x];
            framecolours[line * 256 + x] = v < 32 ? linecolours[line][v] : palette16[v];
        }
    return framecolours;
}
const u16 *headless_surface() { return surface; }
int headless_flips() { return flips; }
