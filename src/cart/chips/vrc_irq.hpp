// The interrupt counter VRC4, VRC6 and VRC7 share: an 8-bit up-counter with a reload latch, clocked once
// per scanline through a prescaler or once per CPU cycle.
#pragma once
#include "types.hpp"

struct payload_t;

void vrcirq_reset();                 // control, latch, prescaler and counter 0
void vrcirq_attach();                // registers the cycle-mode counter with the machine's scheduler
void vrcirq_setlatch(u8 value);      // the whole reload value
void vrcirq_setlatchlow(u8 nibble);  // VRC4 writes the latch by nibbles
void vrcirq_setlatchhigh(u8 nibble);
void vrcirq_control(u8 value);           // bit 0 enable after acknowledge, bit 1 enable, bit 2 cycle mode
void vrcirq_acknowledge();               // enable becomes "enable after acknowledge"
void vrcirq_line(int line, int cycles);  // the descriptors' line hook: scanline mode only
void vrcirq_cpu(int cycles);             // counts CPU cycles (cycle mode) or feeds the prescaler
// control, latch, prescaler (4 bytes), counter (4 bytes) - 10 bytes
void vrcirq_payload(payload_t &p);
