// Program entry: start-up and shutdown order, the main loop, and image load/unload.
#pragma once
#include "types.hpp"

struct rom_t;

constexpr int NESSCR_SIZE = 0x11000;
constexpr int NESSCR_PITCH = 264;

extern char curdir[1024];
extern const char *argv0;
extern u8 *nesscr;
extern int gui_active;
extern int quit;
extern rom_t *rom;
extern char genie_path[1024], disksys_path[1024], hle_fds_path[1024], nsfbios_path[1024];
extern u8 genie_rom[24576], disksys_rom[8192], hle_fds_rom[8192], nsfbios_rom[4096];

// The data directory: VIMBRA_HOME when set, else the handheld's fixed path.
void vimbra_setcurdir();
int vimbra_main(int argc, char **argv);
// Data directory, platform, configuration, machine, port devices and BIOS images, as at start-up.
void vimbra_startup_headless();
void init();
void vimbra_kill();
int loadrom(const char *path);
void unloadrom();
void showmappers();
