// Board state payloads: one routine per board serves both directions, so save and load cannot drift apart.
#pragma once
#include "types.hpp"

// The block every board state travels in; no board may write past it.
constexpr int PAYLOAD_SIZE = 256;

struct payload_t {
    u8 *data;
    int pos;
    bool save;  // mode 1 writes the registers into the payload, mode 0 reads them back
    int size = PAYLOAD_SIZE;
};

inline payload_t payload_open(int mode, u8 *data) { return {data, 0, mode == 1}; }
// The same cursor over a block of another fixed size (the sound chips' block).
inline payload_t payload_open_sized(int mode, u8 *data, int size) { return {data, 0, mode == 1, size}; }

inline void payload_u8(payload_t &p, u8 &v) {
    if (p.pos >= p.size) return;
    if (p.save)
        p.data[p.pos] = v;
    else
        v = p.data[p.pos];
    p.pos++;
}

inline void payload_le16(payload_t &p, u16 &v) {
    u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
    payload_u8(p, b[0]);
    payload_u8(p, b[1]);
    v = static_cast<u16>(b[0] | (b[1] << 8));
}

inline void payload_le32(payload_t &p, u32 &v) {
    u8 b[4] = {static_cast<u8>(v), static_cast<u8>(v >> 8), static_cast<u8>(v >> 16), static_cast<u8>(v >> 24)};
    for (u8 &x : b) payload_u8(p, x);
    v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<u32>(b[3]) << 24);
}

inline void payload_i32(payload_t &p, i32 &v) {
    u32 u = static_cast<u32>(v);
    payload_le32(p, u);
    v = static_cast<i32>(u);
}

inline void payload_bool(payload_t &p, bool &v) {
    u8 b = v ? 1 : 0;
    payload_u8(p, b);
    v = b != 0;
}

inline void payload_u8s(payload_t &p, u8 *v, int n) {
    for (int i = 0; i < n; i++) payload_u8(p, v[i]);
}
