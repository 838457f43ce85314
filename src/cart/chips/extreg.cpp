/*
 * Shares page 4 between the machine and a board by splitting it at $4020. extreg_install remembers
 * the handlers it finds there and puts its own in front, which pass each access on by address.
 */
#include "cart/chips/extreg.hpp"

#include "machine/memory.hpp"

static writefunc_t machine_write, board_write;
static readfunc_t machine_read, board_read;

static void write4(u32 addr, u8 value) {
    if ((addr & 0xFFFF) < 0x4020) {
        if (machine_write) machine_write(addr, value);
    } else if (board_write) {
        board_write(addr, value);
    }
}

static u8 read4(u32 addr) {
    // Without a board reader the whole page falls back to the machine's reader, or to 0 if there
    // is none.
    if ((addr & 0xFFFF) < 0x4020 || !board_read) return machine_read ? machine_read(addr) : 0;
    return board_read(addr);
}

void extreg_install(writefunc_t write, readfunc_t read) {
    // A second install in the same reset must not chain the board behind itself.
    if (mem_getwrite(4) != write4) machine_write = mem_getwrite(4);
    if (mem_getread(4) != read4) machine_read = mem_getread(4);
    board_write = write;
    board_read = read;
    if (write) {
        mem_setwrite(4, write4);
        // Page 5 lies wholly above $4020, so the board's handler goes in directly, without the
        // address test.
        mem_setwrite(5, write);
    }
    if (read) {
        mem_setread(4, read4);
        mem_setread(5, read);
    }
}
