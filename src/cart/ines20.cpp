// iNES 2.0 loader: 12-bit ROM sizes, the mapper's ninth bit, submapper and RAM size codes.
#include "cart/ines.hpp"
#include "platform/file.hpp"
#include "shell/log.hpp"

// Byte counts by 4-bit size code: 0 is none, n is 64 << n; code 15 is reserved and means nothing usable.
static const i32 ramtable[16] = {0,     128,   256,   512,    1024,   2048,   4096,    8192,
                                 16384, 32768, 65536, 131072, 262144, 524288, 1048576, -1};

static u32 ramsize(int code, const char *what) {
    if (ramtable[code] < 0) {
        log_warning("load_ines20_header: reserved %s size code 15, taken as none\n", what);
        return 0;
    }
    return static_cast<u32>(ramtable[code]);
}

static const char *tvsystem(const rom_t *rom) {
    if (rom->ntsc && rom->pal) return "ntsc + pal";
    return rom->ntsc ? "ntsc" : "pal";
}

rom_t *rom_load_ines20(int file, rom_t *rom) {
    u8 h[16];
    if (file_read(file, h, 16) != 16) {
        log_message("rom_load:  error reading file header\n");
        rom_unload(rom);
        return nullptr;
    }
    rom->prgsize = (((h[9] & 0x0Fu) << 8) | h[4]) * 16384u;
    rom->chrsize = (((h[9] & 0xF0u) << 4) | h[5]) * 8192u;
    u32 wram = ramsize(h[10] & 15, "wram"), sram = ramsize(h[10] >> 4, "sram");
    u32 vram = ramsize(h[11] & 15, "vram");
    rom->svramsize = ramsize(h[11] >> 4, "bvram");  // no loader creates battery CHR RAM; its users check
    if (h[12] & 2)
        rom->ntsc = rom->pal = 1;
    else if (h[12] & 1)
        rom->pal = 1;
    else
        rom->ntsc = 1;
    rom->vs_ppu = h[13] & 15;
    rom->vs_mode = h[13] >> 4;
    rom->prgmask = rom_createmask(rom->prgsize);
    rom->chrmask = rom_createmask(rom->chrsize);
    rom->mapper = (h[7] & 0xF0) | (h[6] >> 4) | ((h[8] & 1) << 8);
    rom->submapper = h[8] >> 4;
    rom->mirroring = h[6] & 1;
    rom->battery = (h[6] & 0x02) || sram != 0 || rom->svramsize != 0;
    rom->ines_flags6 = h[6];
    // The recorded RAM sizes get their buffers now, so a size never describes memory that is not there.
    if (rom_resize(&rom->wram, &rom->wramsize, &rom->wrammask, wram) ||
        rom_resize(&rom->sram, &rom->sramsize, &rom->srammask, sram) ||
        rom_resize(&rom->vram, &rom->vramsize, &rom->vrammask, vram) ||
        rom_resize(&rom->vramcache, &rom->vramsize, &rom->vrammask, vram) ||
        rom_resize(&rom->vramcache_hflip, &rom->vramsize, &rom->vrammask, vram)) {
        log_error("out of memory for the cartridge ram\n");
        rom_unload(rom);
        return nullptr;
    }
    log_message("load_ines20_header:\n");
    log_message("   %dkb prg, %dkb chr, %dkb vram, %dkb wram, %dkbsram, %dkb bvram\n", rom->prgsize / 1024,
                rom->chrsize / 1024, rom->vramsize / 1024, rom->wramsize / 1024, rom->sramsize / 1024,
                rom->svramsize / 1024);
    log_message("   mapper %d.%d, %s mirroring, %s\n", rom->mapper, rom->submapper,
                rom->mirroring ? "vertical" : "horizontal", tvsystem(rom));
    if (ines_readdata(file, rom)) {
        rom_unload(rom);
        return nullptr;
    }
    rom_checkdb(rom, 0);
    return rom;
}
