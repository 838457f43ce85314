// A YM2413 (OPLL) compatible FM synthesiser with the VRC7's six melodic channels and instrument ROM.
// Fixed-point only. Operators are computed once per output sample; the envelope generator and the LFOs
// step at the chip's own rate (clock / 72), as many times as fall into each sample.
#pragma once
#include "cart/chips/payload.hpp"
#include "types.hpp"

constexpr int OPLL_CHANNELS = 6;

enum { EG_DAMP, EG_ATTACK, EG_DECAY, EG_SUSTAIN, EG_RELEASE };

struct opll_op_t {
    u32 phase;   // low 19 bits: 10 bits of position in the wave period, 9 of fraction (the rest unheard)
    u32 step;    // per output sample, without vibrato
    u8 eglevel;  // 0 loud .. 127 silent, in 0.375 dB units
    u8 egstate;
    u8 rate;     // effective envelope rate 0-63 for the state
    u8 ksl;      // key-scale attenuation, in envelope units
    i16 out[2];  // the modulator's last two outputs, for feedback
    // Derived from the registers and the state, rebuilt whenever they change:
    u32 egmask;       // envelope steps only at chip samples that are multiples of egmask + 1 (EG_NEVER: none)
    u32 vibstep;      // step per unit of vibrato offset
    u16 level;        // constant attenuation: key scale plus total level (modulator) or volume (carrier)
    u8 ammask;        // $FF with tremolo on, else 0
    const u16 *wave;  // the operator's whole wave in the log domain: sine or half-sine
    // The envelope, levels and tremolo as they stand, rebuilt whenever one of them moves:
    u16 attl;     // total attenuation (at most 127 units) in the log tables' units
    u32 curstep;  // the step with the vibrato's offset
    bool on;      // heard at all (the envelope short of EG_OFF)
};

struct opll_ch_t {
    opll_op_t op[2];  // modulator, carrier
    const u8 *patch;  // 8 bytes in the register $00-$07 layout
    u8 fbshift;       // the modulator's feedback as a right shift of its last two outputs' sum; 0 for none
    u8 vib;           // bit 0: vibrato on the modulator, bit 1: on the carrier
};

struct opll_t {
    u8 regs[64];
    opll_ch_t ch[OPLL_CHANNELS];
    u32 egcounter;  // 24 bits, steps once per chip sample; gates every envelope step
    u8 ampos;       // tremolo position 0-209, one step per 64 chip samples
    u32 stepratio;  // chip samples per output sample, 16.16
    u32 tickfrac;   // chip samples owed to the envelopes, 16.16
    u8 amsub;       // chip samples since the tremolo's last step, 0-63
    u16 pmcount;    // the vibrato's position in chip samples, 8 phases of 1024
    // Derived, not stored: skipping the envelopes and the operators' attenuations between their changes.
    u32 egmin;  // the AND of every operator's egmask (0 after any change: look at them all)
    u8 amlast;  // the tremolo level and the full-level mask the attenuations were built with
    u8 fulllast;
    u8 pmlast;      // the vibrato phase the steps were built for
    bool attdirty;  // registers changed since the attenuations were built
};

// The VRC7's instrument ROM as dumped from the chip: instruments 1-15, eight bytes each.
extern const u8 opll_vrc7_patches[15][8];

opll_t *opll_create(u32 clock, u32 rate);  // null on failure; the new chip is reset
void opll_delete(opll_t *opll);
void opll_reset(opll_t *opll);  // all registers 0, every operator silent
// The VRC7's audio reset: registers, operators and the tremolo cleared, the vibrato and the envelope counter
// left running.
void opll_audioreset(opll_t *opll);
void opll_write(opll_t *opll, u8 reg, u8 value);
i16 opll_calc(opll_t *opll);  // one sample at the output rate: the six carriers summed, each -255..255
// The next `count` samples into `out`, as many opll_calc calls would give them: the spans in which only
// the counters move are heard channel by channel at the attenuations that stand.
constexpr u32 OPLL_BLOCK = 64;
void opll_run(opll_t *opll, i16 *out, u32 count);
// Registers, phases, envelopes and LFOs; after a load every derived value is rebuilt and bounded.
void opll_state(opll_t *opll, payload_t &p);
