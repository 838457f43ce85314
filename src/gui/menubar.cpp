// The menu bar and its commands.
#include "gui/menubar.hpp"

#include <cstdio>
#include <cstring>

#include "gui/gui2_draw.hpp"
#include "machine/nes.hpp"
#include "platform/input.hpp"
#include "platform/video.hpp"
#include "shell/config.hpp"
#include "shell/vimbra.hpp"
#include "state/state.hpp"

// Runs the menu bar: its menus, its buttons and the windows they open. Menu entries call the
// click_ functions, which act on the machine or the settings, show a window through root, or raise
// a key flag with press(), which ignores numbers outside joykeys. menubar_event() offers an event
// to the windows before the bar's own menus and buttons. menubar_draw() paints in the same sense,
// windows first, so the bar and its open menus lie on top.
static void press(int key) {
    if (key >= 0 && key < JOYKEYS) joykeys[key] = 1;
}

// Nothing is hidden here at once; only the flag of the first GUI key is raised, as if it had been
// pressed.
void menubar_pressmenu() { press(config.guikeys[0]); }

// A failed load keeps the menu up, so the line saying why stays in view.
static void recent(int i) {
    if (loadrom(config.recent[i]) == 0) menubar_pressmenu();
}
void click_recent0() { recent(0); }
void click_recent1() { recent(1); }
void click_recent2() { recent(2); }
void click_recent3() { recent(3); }
void click_recent4() { recent(4); }
void click_recent5() { recent(5); }
void click_recent6() { recent(6); }
void click_recent7() { recent(7); }
void click_recent8() { recent(8); }
void click_recent9() { recent(9); }

static void setcaption(menuitem_t *item, const char *caption) {
    std::snprintf(item->caption, sizeof(item->caption), "%s", caption);
    // Measured on the stored copy, so a caption that was cut to fit still gets a matching width.
    // "Freeze Data: Off" has 16 characters and gives 130.
    item->info.w = 8 * static_cast<int>(std::strlen(item->caption)) + 2;
}

void click_freezedata() {
    // The setting flips even without a bar; only the caption needs root.
    config.flags ^= 1;
    if (root)
        setcaption(&root->menus[MENU_RECENT].items[RECENT_FREEZE_ITEM],
                   config.flags & 1 ? "Freeze Data: On" : "Freeze Data: Off");
}

void click_clearrecent() {
    // Taking r by reference keeps its array type, so sizeof covers the whole path. A cleared entry
    // then shows just its number, such as "1. ".
    for (auto &r : config.recent) std::memset(r, 0, sizeof(r));
}

static void open_window(int *visible) {
    if (root) *visible = 1;
}

void click_load() {
    if (root) root->load.visible = 1;
}

void click_softreset() {
    // Without an image there is nothing to reset, and the menu stays up.
    if (!nes->rom) return;
    nes_reset(0);
    menubar_pressmenu();
}

void click_hardreset() {
    if (!nes->rom) return;
    nes_reset(1);
    menubar_pressmenu();
}

void click_flipdisk() {
    // Both lines only raise key flags, so the flip itself waits until the second key is handled.
    menubar_pressmenu();
    press(config.guikeys[3]);
}

void click_savestate() {
    savestate();
    menubar_pressmenu();
}

void click_loadstate() {
    loadstate();
    menubar_pressmenu();
}

void click_savediskstate() {
    savediskstate();
    menubar_pressmenu();
}

void click_loaddiskstate() {
    loaddiskstate();
    menubar_pressmenu();
}

// Only raises a counter, so the event in progress still runs to its end.
void click_quit() { quit++; }

void click_mappers() { open_window(&root->mappers.visible); }
void click_options() { open_window(&root->options.visible); }
void click_cpu_options() { open_window(&root->cpuoptions.visible); }
void click_input() { open_window(&root->input.visible); }
void click_sound() { open_window(&root->sound.visible); }
void click_supported_mappers() { open_window(&root->supported.visible); }
void click_about() { open_window(&root->about.visible); }

void click_video() {
    if (!root) return;
    // The shown mode follows the setting, whatever changed it since.
    radiogroup_event(&root->video.mode, GUI_EVENT_OPEN, config.windowed ? 0u : 1u);
    root->video.visible = 1;
}

// Debug views only make sense for a loaded image; opening also fills them.
static void open_filled(gui_obj_t *info, int *visible) {
    if (!root || !nes->rom) return;
    *visible = 1;
    // The flag above goes up first because a hidden window turns events away:
    // memory_viewer_event(), for one, passes its flag to window_wants() before it looks at the
    // code.
    gui_obj_event(info, GUI_EVENT_OPEN, 0);
}

void click_rom_info() { open_filled(&root->rominfo.info, &root->rominfo.visible); }
void click_memory_viewer() { open_filled(&root->memviewer.info, &root->memviewer.visible); }
void click_patterntables() { open_filled(&root->patterntables.info, &root->patterntables.visible); }
void click_nametables() { open_filled(&root->nametables.info, &root->nametables.visible); }
void click_tracer() {
    if (!root || !nes->rom) return;
    // Set before the window opens, since the open event fills the view from it. With the program
    // counter at $8000 the start is $7FE3. The checks above are repeated from open_filled()
    // because root and the CPU are already used here.
    root->tracer.start = nes->cpu.pc - 29;
    open_filled(&root->tracer.info, &root->tracer.visible);
}

void click_togglefullscreen() {
    // The window would go on showing the mode chosen before; click_video() sets it afresh on the
    // next opening.
    root->video.visible = 0;
    video_togglefullscreen();
}

void click_minimize() { video_minimize(); }

// Buttons pass a user pointer and menu entries pass nothing, so these wrappers let both share one
// command.
static void quit_button(void *) { click_quit(); }
static void minimize_button(void *) { click_minimize(); }
static void mode_button(void *) { click_togglefullscreen(); }

// Opening one menu closes the others.
static void only_open(menubar_t *bar, int keep) {
    // The kept menu is left alone because menu_event() has already flipped its flag.
    for (int i = MENU_RECENT; i <= MENU_DEBUG; i++)
        if (i != keep) bar->menus[i].open = 0;
}
// These callbacks get the bar as user and ignore the previous flag, so closing a menu clears the
// others as well.
static void click_recent(void *user, int) { only_open(static_cast<menubar_t *>(user), MENU_RECENT); }
static void click_game(void *user, int) { only_open(static_cast<menubar_t *>(user), MENU_GAME); }
static void click_config(void *user, int) { only_open(static_cast<menubar_t *>(user), MENU_CONFIG); }
static void click_misc(void *user, int) { only_open(static_cast<menubar_t *>(user), MENU_CHEAT); }
static void click_debug(void *user, int) { only_open(static_cast<menubar_t *>(user), MENU_DEBUG); }

// The first ten captions are blank because menubar_draw() writes them from the recent paths. Their
// positions matter: slot i belongs to path i, and the freeze entry must stay at
// RECENT_FREEZE_ITEM, where click_freezedata() looks for it.
static constexpr menu_entry_t recent_items[] = {
    {"", click_recent0},
    {"", click_recent1},
    {"", click_recent2},
    {"", click_recent3},
    {"", click_recent4},
    {"", click_recent5},
    {"", click_recent6},
    {"", click_recent7},
    {"", click_recent8},
    {"", click_recent9},
    {"", nullptr},
    {"Freeze Data", click_freezedata},
    {"Clear Data", click_clearrecent},
    {nullptr, nullptr},
};
static constexpr menu_entry_t game_items[] = {
    {"Load", click_load},
    {"Soft reset", click_softreset},
    {"Hard reset", click_hardreset},
    {"Flip disk", click_flipdisk},
    {"", nullptr},
    {"Save state", click_savestate},
    {"Load state", click_loadstate},
    {"", nullptr},
    {"Save disk state", click_savediskstate},
    {"Load disk state", click_loaddiskstate},
    {"", nullptr},
    {"Quit", click_quit},
    {nullptr, nullptr},
};
static constexpr menu_entry_t config_items[] = {
    {"Mapper", click_mappers},
    {"", nullptr},
    {"Options", click_options},
    {"CPU Options", click_cpu_options},
    {"", nullptr},
    {"Video", click_video},
    {"Input", click_input},
    {"Sound", click_sound},
    {nullptr, nullptr},
};
static constexpr menu_entry_t cheat_items[] = {
    {"Codes", nullptr}, {"", nullptr}, {"Browse", nullptr}, {"Search", nullptr}, {nullptr, nullptr},
};
static constexpr menu_entry_t debug_items[] = {
    {"ROM Info", click_rom_info},
    {"Tracer", click_tracer},
    {"Memory Viewer", click_memory_viewer},
    {"", nullptr},
    {"Pattern Tables", click_patterntables},
    {"Name Tables", click_nametables},
    {"", nullptr},
    {"Supported Mappers", click_supported_mappers},
    {"About", click_about},
    {nullptr, nullptr},
};

// One row for each menu on the bar. The callback is kept here because menu_create() does not take
// one.
struct menudef_t {
    const char *title;
    const menu_entry_t *items;
    void (*opencb)(void *, int);
};
// A row's index is also its index in the bar's menus, so the order must match the MENU_ constants
// that only_open() and menubar_draw() use.
static constexpr menudef_t menudefs[] = {
    {"\x01", recent_items, click_recent}, {"Game", game_items, click_game},    {"Config", config_items, click_config},
    {"Cheat", cheat_items, click_misc},   {"Debug", debug_items, click_debug},
};

// Returns the window at position i, or null past the end, which is what stops the caller's loop. A
// new window has to be added both here and in draw_order().
static gui_obj_t *event_order(menubar_t *b, int i) {
    gui_obj_t *const order[] = {
        &b->load.info,       &b->video.info,         &b->input.info,      &b->sound.info,   &b->guiinput.info,
        &b->devices.info,    &b->palette.info,       &b->cpuoptions.info, &b->options.info, &b->mappers.info,
        &b->paths.info,      &b->supported.info,     &b->rominfo.info,    &b->tracer.info,  &b->memviewer.info,
        &b->nametables.info, &b->patterntables.info, &b->about.info,
    };
    return i < static_cast<int>(std::size(order)) ? order[i] : nullptr;
}

// Holds the same windows as event_order(), with guiinput ahead of sound and tracer ahead of
// rominfo. Later windows paint over earlier ones, so about ends up on top.
static gui_obj_t *draw_order(menubar_t *b, int i) {
    gui_obj_t *const order[] = {
        &b->load.info,       &b->video.info,         &b->input.info,      &b->guiinput.info, &b->sound.info,
        &b->devices.info,    &b->palette.info,       &b->cpuoptions.info, &b->options.info,  &b->mappers.info,
        &b->paths.info,      &b->supported.info,     &b->tracer.info,     &b->rominfo.info,  &b->memviewer.info,
        &b->nametables.info, &b->patterntables.info, &b->about.info,
    };
    return i < static_cast<int>(std::size(order)) ? order[i] : nullptr;
}

// Expects zeroed memory: the bar's position and drag flag are not set here, and the event and draw
// loops skip a menu by its width of 0.
void menubar_create(menubar_t *bar) {
    bar->info.type = GUI_MENUBAR;
    bar->info.w = 256;
    bar->info.h = 14;
    bar->info.draw = gui_draw_as<menubar_t, menubar_draw>;
    bar->info.event = gui_event_as<menubar_t, menubar_event>;
    int x = 4;
    for (size_t i = 0; i < std::size(menudefs); i++) {
        menu_create(&bar->menus[i], menudefs[i].title, x, menudefs[i].items);
        // Each menu starts 4 pixels after the one before. The first title is one character, 9
        // wide, so "Game" starts at 4 + 9 + 4 = 17 and "Config" at 17 + 27 + 4 = 48.
        x += bar->menus[i].info.w + 4;
    }
    button_create(&bar->quit, "x", 244, 3, quit_button);
    button_create(&bar->minimize, "\x09", 222, 3, minimize_button);
    button_create(&bar->mode, "\x08", 232, 3, mode_button);
    load_create(&bar->load);
    video_create(&bar->video);
    input_create(&bar->input);
    sound_create(&bar->sound);
    gui_input_create(&bar->guiinput);
    devices_create(&bar->devices);
    palette_create(&bar->palette);
    cpu_options_create(&bar->cpuoptions);
    options_create(&bar->options);
    mappers_create(&bar->mappers);
    paths_create(&bar->paths);
    supported_mappers_create(&bar->supported);
    rom_info_create(&bar->rominfo);
    tracer_create(&bar->tracer);
    memory_viewer_create(&bar->memviewer);
    nametable_viewer_create(&bar->nametables);
    patterntable_viewer_create(&bar->patterntables);
    about_create(&bar->about);
    for (size_t i = 0; i < std::size(menudefs); i++) {
        // Has to follow menu_create(), which zeroes the record and would wipe the callback and its
        // user pointer.
        bar->menus[i].opencb = menudefs[i].opencb;
        bar->menus[i].user = bar;
    }
    // Twice: the setting stays as it was and the item's caption now says which it is.
    menubar_t *saved = root;
    // click_freezedata() reaches the caption only through root, so this bar stands in for the two
    // calls and the former value is put back afterwards.
    root = bar;
    click_freezedata();
    click_freezedata();
    root = saved;
}

int menubar_event(menubar_t *bar, int code, u32 parameter) {
    // What the windows return is not looked at, so the bar's own handling below runs even after a
    // window has used the event.
    for (int i = 0; gui_obj_t *w = event_order(bar, i); i++) gui_obj_event(w, code, parameter);
    button_t *const buttons[] = {&bar->quit, &bar->minimize, &bar->mode};
    switch (code) {
        case GUI_EVENT_CLICK:
        case GUI_EVENT_DBLCLICK: {
            // The bar is 14 high while items begin at y = 18, so a click on an open menu's items
            // stops here; they act on the release instead.
            if (!mouseinrange(&bar->info, parameter)) break;
            int taken = 0;
            for (menu_t &m : bar->menus)
                if (m.info.w && menu_event(&m, code, parameter) > 0) taken = 1;
            for (button_t *b : buttons)
                if (button_event(b, code, parameter) > 0) taken = 1;
            // Only a press on the empty part of the bar starts a drag, and only in windowed mode.
            if (!taken && config.windowed) bar->drag = 1;
            break;
        }
        case GUI_EVENT_RELEASE:
            // Cleared wherever the button is let go, so a drag cannot outlast the press that began
            // it.
            bar->drag = 0;
            for (menu_t &m : bar->menus)
                if (m.info.w) menu_event(&m, code, parameter);
            for (button_t *b : buttons) button_event(b, code, parameter);
            break;
        case GUI_EVENT_MOTION:
            // While a drag is on, the menus get no motion events.
            if (bar->drag && config.windowed) {
                int x = 0, y = 0;
                video_getwindowpos(&x, &y);
                video_setwindowpos();
                break;
            }
            for (menu_t &m : bar->menus)
                if (m.info.w) menu_event(&m, code, parameter);
            break;
        default:
            break;
    }
    return 0;
}

// Writes the number and file name of a recent entry. The name begins after the last backslash or,
// if there is none, after the last slash; a path with neither is used whole.
void menubar_recentcaption(char *caption, size_t size, int index, const char *path) {
    const char *base = path;
    if (const char *s = std::strrchr(path, '\\'))
        base = s + 1;
    else if (const char *s2 = std::strrchr(path, '/'))
        base = s2 + 1;
    char number[8];
    const int n = std::snprintf(number, sizeof(number), "%d. ", index + 1);
    // The name may take what the number leaves of the caption limit or of the buffer less its
    // terminator, whichever is smaller.
    int room = RECENT_CAPTION_CHARS - n;
    if (static_cast<int>(size) - 1 - n < room) room = static_cast<int>(size) - 1 - n;
    // With room for 10, the 14 characters of "Super Game.nes" are too many: two go to the dots and
    // the last 8 stay, giving "..Game.nes".
    const int len = static_cast<int>(std::strlen(base));
    // The end of a long name tells files apart; its start gives way to "..".
    if (len > room)
        std::snprintf(caption, size, "%s..%s", number, base + len - (room - 2));
    else
        std::snprintf(caption, size, "%s%s", number, base);
}

void menubar_draw(menubar_t *bar) {
    for (int i = 0; i < 10; i++) {
        menuitem_t &item = bar->menus[MENU_RECENT].items[i];
        // Rebuilt on every draw, so a newly loaded image or cleared data shows without any notice
        // to the menu. The width follows the text each time.
        menubar_recentcaption(item.caption, sizeof(item.caption), i, config.recent[i]);
        item.info.w = 8 * static_cast<int>(std::strlen(item.caption));
    }
    for (int i = 0; gui_obj_t *w = draw_order(bar, i); i++) gui_obj_draw(w);
    const int half = bar->info.h / 2;
    // The two loops shade the bar from dark to light index and back. With a height of 14, rows 0
    // to 6 take colours 32 to 38, then rows 7 to 14 take 40 down to 33.
    for (int r = 0; r < half; r++) gui_draw_hline(32 + r, 0, r, 256);
    for (int r = 0; r <= half; r++) gui_draw_hline(half + 33 - r, 0, half + r, 256);
    // Drawn after the strip, which would otherwise cover the titles.
    for (menu_t &m : bar->menus)
        if (m.info.w) menu_draw(&m);
    button_draw(&bar->quit);
    button_draw(&bar->minimize);
    button_draw(&bar->mode);
}
