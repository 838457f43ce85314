// Program entry: the fixed start-up order, the main loop, shutdown, and image load/unload.
#include "shell/vimbra.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#if defined(__mips__) && defined(__linux__)
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "cart/mapper_ines.hpp"
#include "cart/mapper_unif.hpp"
#include "cart/rom.hpp"
#include "gui/gui2.hpp"
#include "gui/gui2_draw.hpp"
#include "machine/nes.hpp"
#include "platform/file.hpp"
#include "platform/filesystem.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "platform/system.hpp"
#include "platform/video.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"
#include "shell/misc.hpp"
#include "shell/splash.hpp"
#include "sound/apu.hpp"
#include "state/state.hpp"

// Runs the program from start to exit. vimbra_main finds the data directory, allocates the screen,
// brings up the platform through init and the machine through machine_startup, loads an image if
// one was named, then loops until quit is set. The loop polls input and shows either the menu or a
// machine frame, chosen by gui_active. vimbra_startup_headless makes the same start without an
// image or loop. `rom` owns the loaded image, which loadrom replaces and unloadrom frees.
char curdir[1024];
const char *argv0;
u8 *nesscr;
int gui_active;
int quit;
rom_t *rom;
char genie_path[1024], disksys_path[1024], hle_fds_path[1024], nsfbios_path[1024];
u8 genie_rom[24576], disksys_rom[8192], hle_fds_rom[8192], nsfbios_rom[4096];

void vimbra_setcurdir() {
    const char *home = std::getenv("VIMBRA_HOME");
    std::memset(curdir, 0, sizeof(curdir));
    // Copies one byte less than the zeroed buffer holds, so a long value is cut and still
    // terminated. An empty VIMBRA_HOME counts as unset.
    std::strncpy(curdir, home && *home ? home : "/usr/local/home/.vimbra", sizeof(curdir) - 1);
}

void showmappers() {
    int ines = 0, unif = 0;
    log_message("supported ines mappers: 0");
    for (int i = 1; i < 256; i++) {
        if (mapper_init_ines(i)) {
            log_message(", %d", i);
            ines++;
        }
    }
    log_message("\nsupported unif mappers:\n");
    mapper_init_unif("");  // restart the enumeration at the first entry
    // A null argument asks for the next board; the bound of 1000 ends the loop even if null never
    // comes back.
    for (const unif_board_t *b = mapper_init_unif(nullptr); b && unif < 1000; b = mapper_init_unif(nullptr)) {
        log_message("   %s\n", b->name);
        unif++;
    }
    log_message("\n%d ines mappers, %d unif mappers\n", ines, unif);
}

// A refused image leaves the running game alone; the menu shows the log's reason.
static int loadfailed(const char *path) {
    // Taken before the next message is logged, which would replace the line that holds the reason.
    gui2_setmessage(log_lastline());
    log_message("loadrom: error loading rom '%s'\n", path);
    return 1;
}

int loadrom(const char *path) {
    log_message("loadrom: loading rom '%s'\n", path);
    // Read and checked whole before the old game is let go: a damaged file or an empty entry costs nothing.
    rom_t *next = rom_load(path);
    if (!next || nes_supported(next) != 0) {
        rom_unload(next);
        return loadfailed(path);
    }
    unloadrom();
    rom = next;
    if (nes_load(rom) != 0) return loadfailed(path);
    gui2_setmessage(nullptr);
    // Saved disk and sram data go in after nes_load has the image and before the reset, which then
    // already finds them.
    if (rom->disk) loaddiskstate();
    loadsramstate();
    nes_reset(1);
    add_recent(path);
    return 0;
}

// Also runs with no image loaded, as on the first loadrom. Disk and sram data are saved while the
// image is still there, and the machine lets go of the image before it is freed.
void unloadrom() {
    log_message("unloadrom: unloading rom\n");
    if (rom && rom->disk) savediskstate();
    sramstate_flush();
    nes_unload();
    if (rom) {
        rom_unload(rom);
        rom = nullptr;
    }
}

// curdir must be set and nesscr allocated before this: log_init builds its file name from the one,
// and the drawing code is given the other. The configuration is loaded before video, input and
// sound start.
void init() {
    init_system();
    file_init();
    log_init();
    log_message("inited system, file and log ok\n");
    log_message("argv0 = '%s'\n", argv0 ? argv0 : "");
    log_message("initing filesystem\n");
    filesystem_init();
    config_load();
    log_message("inited config\n");
    video_init();
    log_message("initing gui\n");
    gui2_init();
    gui_draw_setscreen(nesscr, NESSCR_PITCH);
    gui_draw_setscreensize(256, 240);
    splash_start(nesscr);
    splash_adddot();
    log_message("inited video\n");
    splash_adddot();
    input_init();
    splash_adddot();
    log_message("inited input\n");
    log_message("initing sound\n");
    sound_init();
    splash_adddot();
    log_message("init done, saving config\n");
    // Comes before vimbra_main reads its flags, so --windowed is not in this save.
    config_save();
    splash_adddot();
    if (config.soundenabled == 0) apu_disable();
    splash_adddot();
}

// Settings are saved first. The log closes late so that the earlier steps are recorded; the last
// message then reaches only the stream.
void vimbra_kill() {
    log_message("killing system\n");
    config_save();
    unloadrom();
    filesystem_kill();
    gui2_kill();
    log_message("killing sound...\n");
    sound_kill();
    log_message("killing input...\n");
    input_kill();
    log_message("killing video...\n");
    video_kill();
    log_message("killing logger...\n");
    log_kill();
    file_kill();
    log_message("killing system dependent stuff...\n");
    kill_system();
}

// Needs nes_init to have run. The names are copied afresh into 1024-byte buffers because load_bios
// appends ".gz" to them in place. An image that fails to load leaves its pointer in `nes` as it
// was.
static void load_bioses() {
    std::strcpy(genie_path, "genie.rom");
    std::strcpy(disksys_path, "disksys.rom");
    std::strcpy(hle_fds_path, "hle_fds.bin");
    std::strcpy(nsfbios_path, "nsf_bios.bin");
    if (load_bios(genie_path, genie_rom, sizeof(genie_rom)) == 0) nes->genie = genie_rom;
    splash_adddot();
    int disksys = load_bios(disksys_path, disksys_rom, sizeof(disksys_rom));
    if (disksys == 0) nes->disksys = disksys_rom;
    splash_adddot();
    install_bios(hle_fds_path);
    int hle = load_bios(hle_fds_path, hle_fds_rom, sizeof(hle_fds_rom));
    if (hle == 0) nes->hlefds = hle_fds_rom;
    splash_adddot();
    install_bios(nsfbios_path);
    load_bios(nsfbios_path, nsfbios_rom, sizeof(nsfbios_rom));
    splash_adddot();
    // With just one of the two images loaded, the setting is forced to match it: 0 for disksys, 1
    // for hle_fds. With both or neither, the configured choice stands.
    if (disksys == 0 && hle != 0) config.fdsbios = 0;
    if (disksys != 0 && hle == 0) config.fdsbios = 1;
}

// The start-up of vimbra_main up to the image (no main loop), for vimbra-headless.
// Builds the machine, attaches the configured port devices and reads the BIOS images, a dot per step.
static void machine_startup() {
    nes_init();
    splash_adddot();
    nes_setinput(0, config.devices[0]);
    nes_setinput(1, config.devices[1]);
    nes_setexp(config.expdevice);
    splash_adddot();
    load_bioses();
}

void vimbra_startup_headless() {
    quit = 0;
    gui_active = 0;
    vimbra_setcurdir();
    mkdir(curdir, 0755);
    nesscr = static_cast<u8 *>(std::calloc(NESSCR_SIZE, 1));
    init();
    machine_startup();
}

void vimbra_shutdown() {
    log_message("exiting...\n");
    unloadrom();
    nes_kill();
    log_message("freeing screen buffer\n");
    std::free(nesscr);
    // drawbox tests this pointer, so it must not keep the freed address.
    nesscr = nullptr;
    vimbra_kill();
    log_message("vimbra exiting...\n");
}

int vimbra_main(int argc, char **argv) {
#if defined(__mips__) && defined(__linux__)
    // Misaligned accesses must fault here rather than be fixed up slowly by the kernel.
    syscall(__NR_sysmips, 7 /* MIPS_FIXADE */, 0, 0);
#endif
    log_message("vimbra - version 0.2.3\n\n");
    argv0 = argc > 0 ? argv[0] : "";
    quit = 0;
    gui_active = 0;
    vimbra_setcurdir();
    log_message("curdir = '%s'\n", curdir);
    log_message("determined executable directory to be '%s'\n", curdir);

    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--mappers") == 0) {
            showmappers();
            return 0;
        }
    }
    // Created only after the --mappers check, so listing the boards leaves no trace on disk.
    mkdir(curdir, 0755);

    nesscr = static_cast<u8 *>(std::calloc(NESSCR_SIZE, 1));
    init();

    int loadstateflag = 0;
    const char *path = nullptr;
    // A second pass, now that init has loaded the settings --windowed overrides. The last argument
    // that is no flag is taken as the image.
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--loadstate") == 0)
            loadstateflag = 1;
        else if (std::strcmp(argv[i], "--windowed") == 0)
            config.windowed = 1;
        else
            path = argv[i];
    }

    machine_startup();

    log_message("trying to load rom passed as parameter\n");
    // No image or a failed load opens the menu; --loadstate counts only after a load that worked.
    if (path && loadrom(path) == 0) {
        splash_adddot();
        gui_active = 0;
        sound_play();
        if (loadstateflag) {
            loadstate();
            splash_adddot();
        }
    } else {
        gui_active = 1;
        sound_pause();
    }
    splash_adddot();
    log_message("everything initialized ok, beginning main loop\n");
    splash_stop();

    while (quit == 0) {
        input_poll();
        check_events();
        gui2_poll();
        if (gui_active) {
            gui2_draw(nesscr, NESSCR_PITCH);
            video_update(nesscr, NESSCR_PITCH);
            video_pace();
            continue;
        }
        if (!nes->rom) continue;
        // A result of 1 ends the game. The log's last line becomes the menu message before
        // unloadrom logs its own.
        if (nes_frame() == 1) {
            gui2_setmessage(log_lastline());
            unloadrom();
            gui_active = 1;
            continue;
        }
        // The frame ended inside the machine; showing and pacing it is the shell's.
        video_endframe();
        sramstate_frame();
        sound_update();
        video_pace();
    }

    vimbra_shutdown();
    return 0;
}
