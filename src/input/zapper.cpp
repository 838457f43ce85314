// Light gun: the trigger byte, and bit 3 when the cursor sits on the backdrop colour (no light seen).
#include "input/zapper.hpp"

#include "platform/input.hpp"
#include "platform/video.hpp"

static u8 value;

// Tests the picture of the previous frame, which is what is on the screen when the frame starts.
static void update_zapper() {
    value = joyzap;
    if (video_getpixel(joyx, joyy) == video_getpalette(16)) value |= 0x08;
}

static u8 read_zapper() { return value; }

const input_device_t dev_zapper = {read_zapper, nullptr, nullptr, update_zapper};
