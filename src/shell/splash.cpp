// Start-up progress (one small figure per step) and the two-line wait box.
#include "shell/splash.hpp"

#include <array>
#include <cstring>

#include "gui/gui2_draw.hpp"
#include "platform/video.hpp"
#include "shell/vimbra.hpp"

namespace {
// Shows start-up progress in a screen buffer of palette indices. splash_start takes the buffer and
// zeroes the count; splash_adddot then draws one more figure beside the earlier ones, picked from
// frames computed at compile time, and presents the screen. Without a buffer it only counts.
// drawbox uses none of this state and draws straight into nesscr.
constexpr int FRAME_W = 12, FRAME_H = 16, FRAMES = 7;

// Seven frames of a bouncing ball (colours 1-8 of the splash palette), generated rather than stored.
constexpr std::array<std::array<u8, FRAME_W * FRAME_H>, FRAMES> make_frames() {
    std::array<std::array<u8, FRAME_W * FRAME_H>, FRAMES> f{};
    constexpr int heights[FRAMES] = {5, 7, 9, 10, 9, 7, 5};
    for (int n = 0; n < FRAMES; n++) {
        int cy = heights[n];
        for (int y = 0; y < FRAME_H; y++) {
            for (int x = 0; x < FRAME_W; x++) {
                // Coordinates are doubled so the centre can lie between pixels: x 5 and 6 give dx
                // -1 and 1. The limits below are squared doubled radii, so 64 means 4 pixels and
                // 100 means 5.
                int dx = 2 * x - 11, dy = 2 * (y - cy) + 1;
                int d = dx * dx + dy * dy;
                u8 v = 0;
                if (d <= 64) v = static_cast<u8>(1 + (n % 3));
                if (d <= 16) v = 7;
                if (d > 64 && d <= 100) v = 8;
                // Set last. The ball at its lowest, centre 10, reaches row 14 and so rests on this
                // floor row.
                if (y == FRAME_H - 1) v = 5;
                f[n][y * FRAME_W + x] = v;
            }
        }
    }
    return f;
}
constexpr auto frames = make_frames();

u8 *scr;
int progress;
}  // namespace

void splash_start(u8 *screen) {
    scr = screen;
    progress = 0;
}

void splash_adddot() {
    progress++;
    if (!scr) return;
    // The cleared bytes end before row 32, where the figures go, so those of earlier steps stay.
    std::memset(scr, 0, 2176);
    static constexpr struct {
        int index;
        u16 colour;
    } colours[] = {{204, 0xFFFF}, {0, 0x0000}, {1, 0xF510}, {2, 0x2684}, {3, 0xC208}, {4, 0x0000},
                   {5, 0x0018},   {6, 0x0018}, {7, 0xFFFF}, {8, 0x841F}};
    for (auto c : colours) video_setpalentry(c.index, c.colour);
    if (progress >= 1) {
        const auto &frame = frames[(progress - 1) % FRAMES];
        // Steps of 14 leave a gap of 2 between figures; step 17 starts at 254, so only two columns
        // fit.
        int left = 16 + 14 * progress;
        for (int y = 0; y < FRAME_H; y++)
            for (int x = 0; x < FRAME_W; x++)
                if (left + x < 256) scr[(32 + y) * NESSCR_PITCH + left + x] = frame[y * FRAME_W + x];
    }
    gui_draw_text(71, 32, 64, "vimbra v0.2.3");
    gui_draw_text(71, 32, 74, "loading...");
    video_update(scr, NESSCR_PITCH);
}

void splash_stop() {}

void drawbox(const char *const *lines) {
    if (!nesscr) return;  // no screen (the headless runner): nothing to show
    int k = 0;
    while (lines[0] && lines[k + 1]) k++;
    // One text line gives 17, two give 23.
    int height = k == 0 ? 11 : 17 + 6 * (k - 1);
    std::memset(nesscr, 0, 51200);
    gui_draw_window(lines[0], 28, 64, 196, height);
    for (int j = 0; j < k; j++) gui_draw_text(4, 30, 74 + 6 * j, lines[1 + j]);
    video_copyscreen();
    video_update(nesscr, NESSCR_PITCH);
}
