// Placeholder until the sound unit lands.
#include "sound/apu.hpp"

static apu_t myapu;

apu_t *apu_create(double, int, int, int, void (*)()) { return &myapu; }
void apu_destroy(apu_t **context) { *context = nullptr; }
void apu_setcontext(apu_t *) {}
void apu_getcontext(apu_t *) {}
void apu_reset(int) {}
void apu_write(u32, u8) {}
u8 apu_read(u32 address) { return static_cast<u8>(address >> 8); }
void apu_setchan(int, int) {}
void apu_setext(apu_t *, const soundchip_t *) {}
void apu_enable() {}
void apu_disable() {}
void apu_endframe() {}
