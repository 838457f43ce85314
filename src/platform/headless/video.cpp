// Headless display: an in-memory surface, the headless clock, and the last frame kept whole
// (all 240 lines as palette indices and as display colours) for frame hashes and pictures.
#include "platform/video.hpp"

#include <cstring>

#include "platform/headless/headless.hpp"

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
void video_backend_idle() {
    headless_ticks++;
    headless_spins++;
}
void video_backend_sleep(u32 ms) { headless_ticks += ms; }
void video_backend_showcursor(int) {}

// The 32 emulated display colours each line was shown with, as slots of distinct palettes: a line takes a
// new slot only when the palette changed since the line before, which most frames never do. A slot is
// reused once no line refers to it, and with at most 240 lines in use one of the 241 always is free.
static u16 palettes[241][32];
static u8 linepalette[240];
static int slotusers[241] = {240};
static int slot;
static u64 slotstamp;

static void newslot() {
    do slot = (slot + 1) % 241;
    while (slotusers[slot] != 0);
    std::memcpy(palettes[slot], palette16, sizeof(palettes[slot]));
    slotstamp = palettestamp;
}

// Cheap per line: the indices of the lines video output does not keep (it keeps 8-231), and the palette.
void video_backend_line(int line, const u8 *pixels) {
    if (line < 0 || line > 239) return;
    if (line < 8 || line > 231) std::memcpy(frameindices + line * 256, pixels, 256);
    if (palettestamp != slotstamp) newslot();
    if (linepalette[line] == slot) return;
    slotusers[linepalette[line]]--;
    slotusers[slot]++;
    linepalette[line] = static_cast<u8>(slot);
}

const u8 *headless_frame_indices() {
    std::memcpy(frameindices + 8 * 256, video_getnesscreen(), 224 * 256);
    return frameindices;
}
const u16 *headless_frame_colours() {
    const u8 *indices = headless_frame_indices();
    for (int line = 0; line < 240; line++)
        for (int x = 0; x < 256; x++) {
            u8 v = indices[line * 256 + x];
            framecolours[line * 256 + x] = v < 32 ? palettes[linepalette[line]][v] : palette16[v];
        }
    return framecolours;
}
const u16 *headless_surface() { return surface; }
int headless_flips() { return flips; }
