// Power pad: twelve buttons on two serial lines, bit 3 and bit 4 of the port.
#include "input/powerpad.hpp"

#include <array>

#include "platform/input.hpp"
#include "shell/config.hpp"

static u16 data;
static u8 position;

// Button (1-12) behind each data bit: bits 0-7 go out on bit 3, bits 8-11 on bit 4.
static constexpr std::array<int, 12> bitbutton = {2, 1, 5, 9, 6, 10, 11, 7, 4, 3, 12, 8};

static void strobe_powerpad() {
    data = 0xF000;
    for (size_t bit = 0; bit < bitbutton.size(); bit++)
        if (joykey(config.powerpadkeys[bitbutton[bit] - 1])) data |= static_cast<u16>(1u << bit);
    position = 0;
}

static u8 read_powerpad() {
    u32 d = data;
    u8 result = static_cast<u8>(((d >> (position & 31)) & 1) << 3 | ((d >> ((position + 8) & 31)) & 1) << 4);
    position++;
    return result;
}

const input_device_t dev_powerpad = {read_powerpad, nullptr, strobe_powerpad, nullptr};
