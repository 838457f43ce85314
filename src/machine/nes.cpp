// Placeholder machine record until the machine core lands.
#include "machine/nes.hpp"

#include <cstring>

#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "input/joypad0.hpp"
#include "shell/log.hpp"

static nes_t nesrecord;
nes_t *nes = &nesrecord;

void nes_init() { std::memset(nes, 0, offsetof(nes_t, disksys)); }
int nes_load(rom_t *r) {
    nes_init();
    const mapper_t *m = mapper_init_ines(r->mapper);
    if (!m) {
        log_message("ines mapper %d not supported\n", r->mapper);
        return 1;
    }
    nes->mapper = m;
    nes->rom = r;
    return 0;
}
void nes_unload() {
    nes->mapper = nullptr;
    nes->rom = nullptr;
}
void nes_reset(int) {}
void nes_kill() { log_message("killing nes\n"); }
int nes_frame() { return 0; }
void nes_burn(int) {}
void nes_setinput(int port, int type) {
    log_message("device %d set to type %d\n", port, type);
    nes->inputdev[port & 1] = &dev_none;
}
void nes_setexp(int type) {
    log_message("expansion device set to type %d\n", type);
    nes->expdev = &dev_none;
}
void nes_setsramsize(int) {}
void nes_setvramsize(int) {}
u8 nes_read_4000(u32) { return 0x40; }
void nes_write_4000(u32, u8) {}
u8 nes_read_mem(u32) { return 0; }
void nes_write_mem(u32, u8) {}
u8 nes_read_rom(u32) { return 0; }
