// The one machine record: image attachment, reset, the frame driver and the I/O page $4000-$4FFF.
#include "machine/nes.hpp"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "cart/mapper_ines.hpp"
#include "cart/mapper_unif.hpp"
#include "cart/rom.hpp"
#include "fds/hle_fds.hpp"
#include "fds/nes_fds.hpp"
#include "input/exp_arkanoid.hpp"
#include "input/exp_studykeyboard.hpp"
#include "input/joypad0.hpp"
#include "input/joypad02.hpp"
#include "input/joypad1.hpp"
#include "input/joypad13.hpp"
#include "input/powerpad.hpp"
#include "input/zapper.hpp"
#include "machine/memory.hpp"
#include "machine/scheduler.hpp"
#include "ppu/draw.hpp"
#include "ppu/event.hpp"
#include "ppu/io.hpp"
#include "ppu/palette.hpp"
#include "ppu/ppu.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"
#include "sound/apu.hpp"
#include "sound/expansion.hpp"

static nes_t nesrecord;
nes_t *nes = &nesrecord;

// Palette RAM after power-on; the power-up palette test expects these values.
static constexpr u8 startpalette[32] = {
    0x09, 0x01, 0x00, 0x01, 0x00, 0x02, 0x02, 0x0D, 0x08, 0x10, 0x08, 0x24, 0x00, 0x00, 0x04, 0x2C,
    0x09, 0x01, 0x34, 0x03, 0x00, 0x04, 0x00, 0x14, 0x08, 0x3A, 0x00, 0x02, 0x00, 0x20, 0x2C, 0x08,
};

// Port devices by configured type; index 0 is port 1, index 1 is port 2.
struct porttype_t {
    int type;
    const input_device_t *dev[2];
};
static const porttype_t porttypes[] = {
    {1, {&dev_joypad0, &dev_joypad1}},
    {2, {&dev_zapper, &dev_zapper}},
    {3, {&dev_powerpad, &dev_powerpad}},
    {5, {&dev_joypad02, &dev_joypad13}},
};

static void fix_ports() {
    for (auto &dev : nes->inputdev)
        if (!dev) dev = &dev_none;
    if (!nes->expdev) nes->expdev = &dev_none;
}

void nes_init() {
    std::memset(nes, 0, offsetof(nes_t, saturation) + sizeof(nes->saturation));
    ppu_sprmemchanged();
    nes->hue = config.palhue;
    nes->saturation = config.palsat;
    // Work RAM is always behind pages 0 and 1, so a debugger read before the first reset is safe.
    for (int page = 0; page < 2; page++) {
        nes->cpu.opreadpages[page] = nes->ram;
        nes->cpu.readpages[page] = nes->ram;
        nes->cpu.writepages[page] = nes->ram;
    }
    fix_ports();
    dead6502_init();
    // Bound before the sound unit exists, so an interrupt it raises always has a CPU to reach.
    dead6502_setdata(&nes->cpu);
    ppu_event_init();
    sched_init();
    nes->apuctx = apu_create(0, 16000, 60, 16, dead6502_irq);
    dead6502_setirqheld(apu_irq);
    if (nes->apuctx) nes->apuctx->mixmask = config.soundenabled ? static_cast<u8>(config.soundchannels & 0xFF) : 0;
    apu_setcontext(nes->apuctx);
    palette_generate(nes->hue, nes->saturation);
}

int nes_supported(const rom_t *rom) {
    if (rom->mapper == -1) {
        if (mapper_init_unif(rom->board)) return 0;
        log_message("unif board '%s' not supported\n", rom->board);
        return 1;
    }
    if (rom->mapper == 20 || mapper_init_ines(rom->mapper)) return 0;
    log_message("ines mapper %d not supported\n", rom->mapper);
    return 1;
}

int nes_load(rom_t *rom) {
    nes_init();
    if (rom->mapper == -1) {
        const unif_board_t *board = mapper_init_unif(rom->board);
        if (!board) {
            log_message("unif board '%s' not supported\n", rom->board);
            return 1;
        }
        nes->mapper = &board->mapper;
        nes->rom = rom;
        rom->board_prgmask = rom_createmask(board->prgmax);
        rom->board_chrmask = rom_createmask(board->chrmax);
        rom->board_vrammask = rom_createmask(board->vrammax);
        rom->board_srammask = rom_createmask(board->srammax);
        if (board->vrammax) rom_setvramsize(rom, board->vrammax / 8);
        if (board->srammax) rom_setsramsize(rom, board->srammax / 4);
        log_message("unif mapper '%s' loaded\n", board->name);
    } else if (rom->mapper == 20) {
        const bool hle = config.fdsbios != 0;
        nes->mapper = hle ? &mapper_hle_fds : &mapper_fds;
        log_console("%s mapper loaded\n", hle ? "hle fds" : "fds");
    } else {
        const mapper_t *mapper = mapper_init_ines(rom->mapper);
        if (!mapper) {
            log_message("ines mapper %d not supported\n", rom->mapper);
            return 1;
        }
        nes->mapper = mapper;
        log_message("ines mapper %d loaded\n", rom->mapper);
    }
    nes->rom = rom;
    ppu_setmirroring(rom->mirroring);
    return 0;
}

void nes_unload() {
    expsound_unload();
    nes->mapper = nullptr;
    nes->rom = nullptr;
}

void nes_reset(int hard) {
    if (!nes->rom || !nes->mapper) return;
    for (int page = 0; page < 16; page++) {
        mem_setread(page, nullptr);
        mem_setwrite(page, nullptr);
    }
    for (int page = 8; page < 16; page++) mem_setread(page, nes_read_rom);
    // The CPU folds addresses below $2000 with $7FF, so both pages see the same 2 KB.
    for (int page = 0; page < 2; page++) {
        mem_setreadptr(page, nes->ram);
        mem_setwriteptr(page, nes->ram);
    }
    for (int page = 2; page < 4; page++) {
        // The NSF player fetches its code at $3000-$3FFF straight from memory; a game there sees the PPU.
        mem_setreadptr(page, nullptr);
        mem_setread(page, ppu_read);
        mem_setwrite(page, ppu_write);
    }
    mem_setread(4, nes_read_4000);
    mem_setwrite(4, nes_write_4000);
    // A board that hooks into the background sets its hooks again in its reset.
    ppu_setbgbanks(nullptr);
    ppu_setbgtile(nullptr);
    if (nes->mapper->reset) nes->mapper->reset(hard);
    apu_reset(hard);
    ppu_reset();
    dead6502_reset();
    if (hard) {
        std::memset(nes->ram, 0, sizeof(nes->ram));
        for (int i = 0; i < 32; i++) pal_write(i, startpalette[i]);
    }
    log_message("nes reset ok\n");
}

void nes_kill() {
    log_message("killing nes\n");
    apu_destroy(&nes->apuctx);
}

int nes_frame() {
    for (const input_device_t *dev : nes->inputdev)
        if (dev && dev->update) dev->update();
    const int result = sched_frame();
    // The frame's samples go to the output here, on the emulation thread.
    if (result == 0) apu_endframe();
    return result;
}

void nes_burn(int cycles) { dead6502_burn(cycles); }

void nes_setinput(int port, int type) {
    log_message("device %d set to type %d\n", port, type);
    if (port < 0 || port > 1) return;
    const input_device_t *dev = &dev_none;
    for (const porttype_t &entry : porttypes)
        if (entry.type == type) dev = entry.dev[port];
    nes->inputdev[port] = dev;
}

void nes_setexp(int type) {
    log_message("expansion device set to type %d\n", type);
    if (type == 2)
        nes->expdev = &exp_arkanoid;
    else if (type == 4)
        nes->expdev = &exp_studykeyboard;
    else
        nes->expdev = &dev_none;
}

void nes_setsramsize(int units) {
    if (nes->rom) rom_setsramsize(nes->rom, units);
}

void nes_setvramsize(int units) {
    if (nes->rom) rom_setvramsize(nes->rom, units);
}

// The sound unit runs up to the access first; an interrupt flag the access clears lowers the IRQ line.
static u8 apu_access_read(u32 addr) {
    apu_run(sched_accesscycle());
    const bool line = apu_irq();
    const u8 v = apu_read(addr);
    if (line && !apu_irq()) nes->cpu.pending &= static_cast<u8>(~2);
    return v;
}

static void apu_access_write(u32 addr, u8 value) {
    apu_run(sched_accesscycle());
    const bool line = apu_irq();
    apu_write(addr, value);
    if (line && !apu_irq()) nes->cpu.pending &= static_cast<u8>(~2);
}

u8 nes_read_4000(u32 addr) {
    addr &= 0xFFFF;
    switch (addr) {
        case 0x4015:
            return apu_access_read(addr);
        case 0x4016:
            return nes->inputdev[0]->read();
        case 0x4017:
            return static_cast<u8>(nes->inputdev[1]->read() | nes->expdev->read());
        default:
            return apu_read(addr);
    }
}

static void write_devices(u8 value) {
    const input_device_t *devs[] = {nes->inputdev[0], nes->inputdev[1], nes->expdev};
    for (const input_device_t *dev : devs)
        if (dev->write) dev->write(value);
    // Devices latch on the falling edge of the strobe bit only.
    if ((value & 1) == 0 && (nes->last4016 & 1) == 1)
        for (const input_device_t *dev : devs)
            if (dev->strobe) dev->strobe();
    nes->last4016 = value;
}

void nes_write_4000(u32 addr, u8 value) {
    addr &= 0xFFFF;
    if (addr <= 0x4013 || addr == 0x4015 || addr == 0x4017) {
        // $4017 is the frame counter's; kept beside the others for the state's APU block.
        nes->apuregs[addr & 0x1F] = value;
        apu_access_write(addr, value);
    } else if (addr == 0x4014) {
        // Through the data-read path, so a DMA from mapped registers triggers their handlers. The copy
        // starts at the sprite-memory address of $2003 and wraps, leaving that address as it was.
        const u32 base = static_cast<u32>(value) << 8;
        for (u32 i = 0; i < 256; i++) nes->sprmem[(nes->spraddr + i) & 255] = dead6502_read(base + i);
        ppu_sprmemchanged();
        nes_burn(512);
    } else if (addr == 0x4016) {
        write_devices(value);
    }
}

u8 nes_read_mem(u32 addr) {
    const u8 *page = nes->cpu.readpages[(addr >> 12) & 15];
    return page ? page[addr & 0xFFF] : 0;
}

void nes_write_mem(u32 addr, u8 value) {
    u8 *page = nes->cpu.writepages[(addr >> 12) & 15];
    if (page) page[addr & 0xFFF] = value;
}

u8 nes_read_rom(u32 addr) {
    const u8 *page = nes->cpu.readpages[(addr >> 12) & 15];
    return page ? page[addr & 0xFFF] : 0;
}
