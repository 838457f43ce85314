#include "cart/chips/txc_22211.hpp"

#include <cassert>

#include "cart/chips/latch.hpp"
#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"

constexpr int payload_bytes = 7;
static_assert(payload_bytes <= PAYLOAD_SIZE);

static u8 reg[4];
static int revision;
static readfunc_t machine_read4;
static writefunc_t machine_write4;

static void sync() {
    mem_setprg32(8, (reg[2] >> 2) & 3);
    if (revision == 0) {
        mem_setchr8(0, reg[2] & 3);
    } else {
        const int x = latch_reg ^ reg[2];
        mem_setchr8(0, ((x >> 5) & 1) | ((x >> 3) & 2));
    }
}

static u8 read4(u32 addr) {
    if (addr < 0x4020) return machine_read4 ? machine_read4(addr) : 0;
    if (addr == 0x4100) return static_cast<u8>(0x40 | (reg[2] ^ reg[1]));
    return 0;
}

static void write4(u32 addr, u8 value) {
    if (addr >= 0x4100 && addr <= 0x4103)
        reg[addr & 3] = value;
    else if (addr < 0x4020 && machine_write4)
        machine_write4(addr, value);
}

void txc_22211_reset(int rev) {
    revision = rev;
    if (mem_getread(4) != read4) machine_read4 = mem_getread(4);
    if (mem_getwrite(4) != write4) machine_write4 = mem_getwrite(4);
    mem_setread(4, read4);
    mem_setwrite(4, write4);
    for (u8 &r : reg) r = 0;
    latch_init(sync);
}

void txc_22211_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    for (u8 &r : reg) payload_u8(p, r);
    assert(p.pos + 3 == payload_bytes);
    latch_state(mode, data + p.pos);
}
