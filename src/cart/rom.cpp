// Placeholder until the image loaders land.
#include "cart/rom.hpp"

#include "shell/log.hpp"

rom_t *rom_load(const char *) {
    log_message("bad image\n");
    return nullptr;
}
void rom_unload(rom_t *) {}
int rom_checkdb(rom_t *, int) { return 0; }
u32 rom_createmask(u32 size) {
    for (int k = 0; k < 32; k++) {
        u32 p = 1u << k;
        if (size == p) return size - 1;
        if (size < p) return p - 1;
    }
    return 0xFFFFFF;
}
void rom_setvramsize(rom_t *, int) {}
void rom_setsramsize(rom_t *, int) {}
void rom_setwramsize(rom_t *, int) {}
u32 rom_prgcrc32(rom_t *) { return 0; }
u32 rom_chrcrc32(rom_t *) { return 0; }
u32 rom_diskcrc32(rom_t *) { return 0; }
