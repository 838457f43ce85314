// Placeholder until the 6502 core lands.
#include "cpu/dead6502.hpp"

static dead6502data_t *data;

void dead6502_init() {}
void dead6502_setdata(dead6502data_t *context) { data = context; }
dead6502data_t *dead6502_getdata() { return data; }
void dead6502_reset() {}
u32 dead6502_step() { return 1; }
void dead6502_nmi() { data->pending |= 1; }
void dead6502_irq() { data->pending |= 2; }
void dead6502_burn(int) {}
u8 dead6502_read(u32) { return 0; }
void dead6502_write(u32, u8) {}
void dead6502_push(u8) {}
u8 dead6502_pop() { return 0; }
u16 dead6502_getvector(int) { return 0; }
int dead6502_getcycles() { return 0; }
