// The high-level BIOS board: the drive's reset, then our BIOS image and the native-call registers on top.
#include "fds/hle_fds.hpp"

#include <bitset>

#include "cpu/dead6502.hpp"
#include "fds/hle_fds_calls.hpp"
#include "fds/nes_fds.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "shell/log.hpp"

u8 hle_command;

// Reads from $4036 up are no register of ours; a game polling one would flood the log, so each is told once.
static std::bitset<0x1000> readlogged;

static void hle_fds_reset(int hard) {
    fds_reset(hard);
    mem_setread(4, hle_read);
    mem_setwrite(4, hle_write);
    for (int page = 14; page < 16; page++)
        mem_setreadptr(page, nes->hlefds ? nes->hlefds + (page - 14) * 4096 : nullptr);
    if (hard) readlogged.reset();
    log_message("hle fds inited ok\n");
}

void hle_write(u32 address, u8 value) {
    address &= 0xFFFF;
    if (address == 0x4028) {
        hle_command = value & 0x3F;
    } else if (address == 0x4029) {
        hle_call(hle_command & 0x1F);
    } else {
        fds_write(address, value);
    }
}

u8 hle_read(u32 address) {
    address &= 0xFFFF;
    if (address >= 0x4036 && !readlogged[address & 0xFFF]) {
        readlogged[address & 0xFFF] = true;
        log_message("hle fds read: $%04X (pc = $%04X)\n", address, nes->cpu.pc);
        if (address == 0x4039) log_message("hle command = %X\n", hle_command);
    }
    if (address == 0x4039) return 0;
    return fds_read(address);
}

const mapper_t mapper_hle_fds = {20, hle_fds_reset, nullptr, fds_line, fds_state};
