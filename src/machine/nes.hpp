// The one machine record, image attachment, reset, the frame driver and the I/O page.
#pragma once
#include "cpu/dead6502.hpp"
#include "types.hpp"

struct mapper_t;
struct rom_t;
struct apu_t;

// A device on a controller port or the expansion port; read is mandatory.
struct input_device_t {
    u8 (*read)();
    void (*write)(u8 value);
    void (*strobe)();
    void (*update)();
};

struct nes_t {
    u8 sprmem[256];
    u8 ram[2048];
    u8 nametables[4][1024];
    u8 palram[32];
    i32 scanline;
    dead6502data_t cpu;
    const mapper_t *mapper;
    rom_t *rom;
    apu_t *apuctx;
    u8 control0, control1, status, toggle;
    u32 scrolltemp, scroll;
    u8 scrollx, readbuf, readlatch, spraddr, vblankskip, nmienable;
    u8 *ppureadpages[16];
    u8 *ppuwritepages[16];
    u8 *cachepages[16];
    u8 *cachepages_hflip[16];
    readfunc_t ppureadfuncs[16];
    writefunc_t ppuwritefuncs[16];
    u8 apuregs[32];
    int last4016;
    int hue, saturation;
    // Below this line nes_init leaves the record alone.
    u8 *disksys;
    u8 *hlefds;
    u8 *genie;
    const input_device_t *inputdev[2];
    const input_device_t *expdev;
};

extern nes_t *nes;

void nes_init();
int nes_load(rom_t *rom);  // 0 attached, 1 board not supported
// 0 when nes_load would find a board for the image (the machine is left alone), else 1, logged.
int nes_supported(const rom_t *rom);
void nes_unload();
void nes_reset(int hard);
void nes_kill();
int nes_frame();  // 0 frame done, 1 unimplemented opcode
void nes_burn(int cycles);
void nes_setinput(int port, int type);
void nes_setexp(int type);
void nes_setsramsize(int units);
void nes_setvramsize(int units);
u8 nes_read_4000(u32 addr);
void nes_write_4000(u32 addr, u8 value);
u8 nes_read_mem(u32 addr);
void nes_write_mem(u32 addr, u8 value);
u8 nes_read_rom(u32 addr);
