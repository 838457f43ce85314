/*
 * Remembers the last write's byte and address and leaves it to the board's callback to turn them
 * into a mapping. An init has to come before any write, because it stores the callback that
 * latch_write calls.
 */
#include "cart/chips/latch.hpp"

#include <cassert>

#include "cart/chips/payload.hpp"
#include "machine/memory.hpp"

constexpr int payload_bytes = 3;
static_assert(payload_bytes <= PAYLOAD_SIZE);

u8 latch_reg;
u16 latch_addr;
static void (*latch_sync)();

void latch_init(void (*sync)()) { latch_init_pages(8, 15, sync); }

void latch_init_pages(int first, int last, void (*sync)()) {
    for (int page = first; page <= last; page++) mem_setwrite(page, latch_write);
    latch_reg = 0;
    latch_addr = 0;
    latch_sync = sync;
    // Both fields are already cleared, so the board's first mapping is the one for value 0 at
    // address 0.
    latch_sync();
}

// The value is taken as written: these boards see no bus conflict with the ROM.
void latch_write(u32 addr, u8 value) {
    latch_reg = value;
    latch_addr = static_cast<u16>(addr);
    latch_sync();
}

void latch_payload(payload_t &p) {
    payload_u8(p, latch_reg);
    payload_le16(p, latch_addr);
}

void latch_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    payload_t p = payload_open(mode, data);
    latch_payload(p);
    assert(p.pos == payload_bytes);
    // Null until an init has run; loaded values then stay in place without being mapped.
    if (latch_sync) latch_sync();
}
