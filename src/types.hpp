// Fixed-width names used across the whole emulator.
#pragma once
#include <cstddef>
#include <cstdint>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;

// CPU and PPU page handlers: the full address in, the byte out (only its low 8 bits count).
using readfunc_t = u8 (*)(u32 addr);
using writefunc_t = void (*)(u32 addr, u8 value);
