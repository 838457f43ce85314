// The RAM adapter and the drive. The timer and the byte-transfer interrupt are a source of due cycles:
// the timer counts CPU cycles, and a byte is ready a fixed number of cycles after the last access.
#include "fds/nes_fds.hpp"

#include <cstdlib>
#include <ctime>

#include "cart/chips/payload.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "fds/fds.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "machine/scheduler.hpp"
#include "platform/input.hpp"
#include "platform/video.hpp"
#include "ppu/ppu.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"
#include "sound/expansion.hpp"
#include "sound/s_FDS.hpp"

u8 disknum;

static u8 status, control, enable, mirror, writeskip, irqenabled;
static int diskaddr;
static u16 irqlatch;
static int newdisknum, diskflipwait;
static readfunc_t read4;
static writefunc_t write4;
// The timer's next interrupt and the next ready byte, as CPU cycles; the transfer is armed while
// `transferarmed` is set and goes on signalling once a line until the next access re-arms it.
static u64 timerdue, transferdue;
static bool transferarmed;
// The drive holds the CPU's IRQ line; a status bit may have been cleared without lowering it.
static bool line;
static u64 levelcheck;  // the cycle the line was last looked at

constexpr u64 line_cycles = 114;
constexpr int read_delay = 100, start_delay = 200;

u8 *fds_side() {
    const rom_t *r = nes->rom;
    if (!r || !r->disk || disknum >= r->disksides) return nullptr;
    return r->disk + static_cast<u32>(disknum) * FDS_SIDESIZE;
}

static bool present(int side) { return nes->rom && side >= 0 && side < nes->rom->disksides; }

void fds_setdisk(u8 side) {
    disknum = side;
    newdisknum = side;
    diskflipwait = 0;
}

// The CPU's interrupt line follows the two status bits.
static void raise(u8 bit) {
    status |= bit;
    if (!line) levelcheck = sched_cycle();
    line = true;
    dead6502_irq();
}

static void acknowledge(u8 bits) {
    status &= static_cast<u8>(~bits);
    if (line && !(status & 3)) {
        line = false;
        nes->cpu.pending &= static_cast<u8>(~2);
    }
}

static void catch_up(u64 cycle) {
    if ((irqenabled & 2) && cycle >= timerdue) {
        // The counter reloads at 0 and fires again latch + 1 cycles later; a one-shot timer stops.
        const u64 period = static_cast<u64>(irqlatch) + 1;
        raise(1);
        if (irqenabled & 1)
            timerdue += ((cycle - timerdue) / period + 1) * period;
        else
            irqenabled &= static_cast<u8>(~2);
    }
    if (transferarmed && cycle >= transferdue) {
        if (control & 0x80) raise(2);
        transferdue += ((cycle - transferdue) / line_cycles + 1) * line_cycles;
    }
}

// The IRQ line is a level: while the drive holds it, an interrupt the CPU has taken is raised again at the
// next instruction (a handler that does not acknowledge it is entered again at once, as on the console).
constexpr u64 level_cycles = 1;

static u64 next() {
    u64 due = SCHED_NEVER;
    if (line) due = levelcheck + level_cycles;
    if ((irqenabled & 2) && timerdue < due) due = timerdue;
    if (transferarmed && (control & 0x80) && transferdue < due) due = transferdue;
    return due;
}

static void run(u64 cycle) {
    catch_up(cycle);
    if (line && cycle >= levelcheck + level_cycles) {
        if (!(nes->cpu.pending & 2)) dead6502_irq();
        levelcheck = cycle;
    }
}

static const sched_source_t drive = {next, run};

static void arm_transfer(int cycles) {
    transferarmed = true;
    transferdue = sched_accesscycle() + static_cast<u64>(cycles);
    sched_changed();
}

void fds_reset(int hard) {
    read4 = mem_getread(4);
    write4 = mem_getwrite(4);
    if (!(expsound_attached() & EXP_FDS)) expsound_attach(EXP_FDS);
    nes_setvramsize(1);
    nes_setsramsize(8);
    for (int bank = 0; bank < 4; bank++) mem_setsram8(6 + 2 * bank, bank);
    mem_setvram8(0, 0);
    mem_setread(4, fds_read);
    mem_setwrite(4, fds_write);
    for (int page = 14; page < 16; page++) {
        mem_setreadptr(page, nes->disksys ? nes->disksys + (page - 14) * 4096 : nullptr);
        mem_setwriteptr(page, nullptr);
        mem_setwrite(page, nullptr);
    }
    sched_add(&drive);
    log_message("fds inited ok\n");
    if (!hard) return;
    fds_setdisk(0);
    control = enable = mirror = 0;
    diskaddr = 0;
    writeskip = 0;
    transferarmed = false;
    irqlatch = 0;
    irqenabled = 0;
    line = false;
    fdsdrive = 0;
    status = 0x80;
    // The sound registers answer only once the BIOS has set $4023 bit 1.
    FDSsound_Enable(false);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

void fds_write(u32 address, u8 value) {
    address &= 0xFFFF;
    if (address < 0x4020) {
        write4(address, value);
        return;
    }
    const u64 now = sched_accesscycle();
    catch_up(now);
    switch (address) {
        // The timer's interrupt is acknowledged only by reading $4030 or turning the timer off ($4022,
        // $4023); the reload and restart writes leave it pending, as the timer IRQ tests show on hardware.
        case 0x4020:
            irqlatch = static_cast<u16>((irqlatch & 0xFF00) | value);
            break;
        case 0x4021:
            irqlatch = static_cast<u16>((irqlatch & 0x00FF) | value << 8);
            break;
        case 0x4022:
            // With the disk registers off in $4023 the timer cannot be started.
            if (!(enable & 1)) break;
            irqenabled = value & 3;
            if (irqenabled & 2) {
                timerdue = now + irqlatch + 1;
                sched_changed();
            } else {
                acknowledge(1);
            }
            break;
        case 0x4023:
            expsound_sync();
            enable = value;
            FDSsound_Enable(enable & 2);
            if (!(value & 1)) {
                irqenabled &= static_cast<u8>(~2);
                acknowledge(3);
            }
            break;
        case 0x4024: {
            u8 *side = fds_side();
            if (!side || (control & 4) || !(enable & 1) || diskaddr >= 65000) break;
            if (writeskip) {
                writeskip--;
            } else if (diskaddr >= 2) {
                side[diskaddr - 2] = value;
                fdsdrive |= 2;
            }
            break;
        }
        case 0x4025: {
            acknowledge(2);
            mirror = value & 8;
            ppu_setmirroring(mirror ? 0 : 1);
            if (!fds_side()) break;
            if (!(value & 0x40)) {
                if ((control & 0x40) && !(value & 0x10)) {
                    arm_transfer(start_delay);
                    diskaddr -= 2;
                }
                if (diskaddr < 0) diskaddr = 0;
            }
            if (!(value & 4)) writeskip = 2;
            if (value & 2) {
                arm_transfer(start_delay);
                diskaddr = 0;
            }
            if (value & 0x40) arm_transfer(start_delay);
            control = value;
            sched_changed();
            break;
        }
        default:
            expsound_write(address, value);
            break;
    }
}

u8 fds_read(u32 address) {
    address &= 0xFFFF;
    if (address < 0x4020) return read4(address);
    catch_up(sched_accesscycle());
    switch (address) {
        case 0x4030: {
            const u8 v = status;
            status &= static_cast<u8>(~3);
            acknowledge(3);
            return v;
        }
        case 0x4031: {
            const u8 *side = fds_side();
            if (!side) return 0;
            const u8 v = side[diskaddr];
            fdsdrive |= 1;
            if (diskaddr < 64999) diskaddr++;
            arm_transfer(read_delay);
            acknowledge(2);
            return v;
        }
        case 0x4032:
            if (!fds_side()) return 0x47;
            return (control & 3) == 1 ? 0x40 : 0x42;
        case 0x4033:
            return 0x80;
        default: {
            bool handled = false;
            const u8 v = expsound_read(address, handled);
            return handled ? v : 0;
        }
    }
}

void fds_line(int line, int) {
    if (line != 0) return;
    if (diskflipwait > 0) {
        // A side the image lacks leaves the drive empty; the next flip turns the disk back.
        if (--diskflipwait == 0) disknum = present(newdisknum) ? static_cast<u8>(newdisknum) : FDS_NODISK;
    } else if (joykey(config.guikeys[3])) {
        // The other side of the same disk, from the side in the drive or the one that was to go in.
        const int from = fds_side() ? disknum : present(newdisknum) ? newdisknum : 1;
        newdisknum = from ^ 1;
        disknum = FDS_NODISK;
        diskflipwait = FDS_FLIPFRAMES;
        log_message("fds: disk flipped, side %d goes in after %d frames\n", newdisknum, FDS_FLIPFRAMES);
    }
}

const char *fds_checkstate(const u8 *data) {
    const rom_t *r = nes->rom;
    const u8 side = data[0];
    if (side != FDS_NODISK && (!r || side >= r->disksides)) return "the drive holds a side this disk does not have";
    if ((data[8] | data[9] << 8) >= 65000) return "the drive's head lies beyond the end of the side";
    return nullptr;
}

void fds_state(int mode, u8 *data) {
    if (mode != 0 && mode != 1) return;
    const u64 now = sched_cycle();
    u8 diskirq = 0;
    u16 addr = static_cast<u16>(diskaddr), counter = 0;
    if (mode == 1) {
        catch_up(now);
        if (transferarmed)
            diskirq = transferdue > now ? static_cast<u8>(transferdue - now > 255 ? 255 : transferdue - now) : 1;
        if (irqenabled & 2) counter = static_cast<u16>(timerdue - now > 65535 ? 65535 : timerdue - now);
    }
    payload_t p = payload_open(mode, data);
    payload_u8(p, disknum);
    payload_u8(p, writeskip);
    payload_u8(p, status);
    payload_u8(p, control);
    payload_u8(p, enable);
    payload_u8(p, mirror);
    payload_u8(p, irqenabled);
    payload_u8(p, diskirq);
    payload_le16(p, addr);
    payload_le16(p, counter);
    payload_le16(p, irqlatch);
    if (mode == 1) return;
    // The load was checked against the image before anything was applied (fds_checkstate).
    fds_setdisk(disknum);
    irqenabled &= 3;
    diskaddr = addr;
    line = false;
    transferarmed = diskirq != 0;
    transferdue = now + diskirq;
    timerdue = now + counter;
    FDSsound_Enable(enable & 2);
    ppu_setmirroring(mirror ? 0 : 1);
    sched_changed();
}

const mapper_t mapper_fds = {20, fds_reset, nullptr, fds_line, fds_state};
