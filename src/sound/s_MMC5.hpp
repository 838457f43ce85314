// MMC5 sound: two pulses like the console's (no sweep) and an 8-bit PCM channel.
#pragma once
#include "cart/chips/payload.hpp"
#include "sound/apu.hpp"
#include "types.hpp"

struct mmc5pulse_t {
    u8 regs[4];
    bool enabled;   // $5015
    u8 step;        // duty sequence position 0-7
    i32 countdown;  // CPU cycles to the next sequencer step
    u8 length;
    bool envstart;
    u8 envdivider;
    u8 envdecay;
};

struct mmc5sound_t {
    mmc5pulse_t pulse[2];
    u8 pcmmode;      // $5010 bit 0 read mode, bit 7 IRQ enable
    u8 pcm;          // DAC level
    bool pcmirq;     // pending
    i32 framecount;  // CPU cycles to the next envelope/length clock
};

extern mmc5sound_t MMC5sound;
extern const soundchip_t mmc5sound;

void MMC5sound_Load();
void MMC5sound_Unload();
void MMC5sound_Reset();
i32 MMC5sound_Get(int cycles);                  // mean output over the span, in mix units
i32 MMC5sound_GetSteps(int cycles);             // the same, step by step (the tests' reference)
void MMC5sound_Write(u32 address, u8 value);    // $5000-$5015
u8 MMC5sound_Read(u32 address);                 // $5010 (clears the IRQ), $5015; other addresses give 0
void MMC5sound_PCMRead(u32 address, u8 value);  // the board's reads of $8000-$BFFF, for read mode
bool MMC5sound_IRQ();                           // the PCM IRQ line: pending and enabled
void MMC5sound_State(payload_t &p);
