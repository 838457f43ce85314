// The menu bar: the root of the whole menu interface, its five menus, three buttons, every window, and the
// commands behind the menu items.
#pragma once
#include "gui/about.hpp"
#include "gui/button.hpp"
#include "gui/devices.hpp"
#include "gui/gui_input.hpp"
#include "gui/inputcfg.hpp"
#include "gui/load.hpp"
#include "gui/mappers.hpp"
#include "gui/memory_viewer.hpp"
#include "gui/menu.hpp"
#include "gui/nametable_viewer.hpp"
#include "gui/options.hpp"
#include "gui/palettecfg.hpp"
#include "gui/paths.hpp"
#include "gui/patterntable_viewer.hpp"
#include "gui/rom_info.hpp"
#include "gui/soundcfg.hpp"
#include "gui/supported_mappers.hpp"
#include "gui/tracer.hpp"
#include "gui/videocfg.hpp"
#include "gui/window.hpp"
#include "platform/cpu_options.hpp"

constexpr int MENUBAR_MENUS = 24;

struct menubar_t {
    gui_obj_t info;
    menu_t menus[MENUBAR_MENUS];  // recent files, "Game", "Config", "Cheat", "Debug"; w = 0 ends the list
    button_t quit;
    button_t minimize;
    button_t mode;
    load_t load;
    // In the order events reach them.
    videocfg_t video;
    inputcfg_t input;
    soundcfg_t sound;
    gui_input_t guiinput;
    devices_t devices;
    palettecfg_t palette;
    cpu_options_t cpuoptions;
    options_t options;
    mappers_t mappers;
    window_t paths;
    supported_mappers_t supported;
    rom_info_t rominfo;
    tracer_t tracer;
    memory_viewer_t memviewer;
    nametable_viewer_t nametables;
    patterntable_viewer_t patterntables;
    about_t about;
    int drag;
};

enum { MENU_RECENT, MENU_GAME, MENU_CONFIG, MENU_CHEAT, MENU_DEBUG };
constexpr int RECENT_FREEZE_ITEM = 11;
// A recent-file caption shows at most this many characters, so it stays on the screen.
constexpr int RECENT_CAPTION_CHARS = 41;

void menubar_create(menubar_t *bar);  // `bar` is zeroed memory (gui2_init)
int menubar_event(menubar_t *bar, int code, u32 parameter);
void menubar_draw(menubar_t *bar);
// "%d. %s" of a recent entry's base name, keeping the end of a long name; at most RECENT_CAPTION_CHARS.
void menubar_recentcaption(char *caption, size_t size, int index, const char *path);

// The virtual menu-key press that returns to the game once a command is done.
void menubar_pressmenu();

void click_recent0();
void click_recent1();
void click_recent2();
void click_recent3();
void click_recent4();
void click_recent5();
void click_recent6();
void click_recent7();
void click_recent8();
void click_recent9();
void click_freezedata();
void click_clearrecent();
void click_load();
void click_softreset();
void click_hardreset();
void click_flipdisk();
void click_savestate();
void click_loadstate();
void click_savediskstate();
void click_loaddiskstate();
void click_quit();
void click_mappers();
void click_options();
void click_cpu_options();
void click_video();
void click_input();
void click_sound();
void click_rom_info();
void click_tracer();
void click_memory_viewer();
void click_patterntables();
void click_nametables();
void click_supported_mappers();
void click_about();
void click_togglefullscreen();
void click_minimize();
