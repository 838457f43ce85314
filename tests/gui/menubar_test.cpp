// The menu bar through gui2_event and gui2_draw, as the event loop drives it.
#include "gui/menubar.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/gui2.hpp"
#include "gui/gui2_draw.hpp"
#include "machine/nes.hpp"
#include "platform/input.hpp"
#include "platform/video.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"
#include "shell/vimbra.hpp"

namespace {
u32 at(int x, int y) { return static_cast<u32>(x) | static_cast<u32>(y) << 8 | 1u << 16; }

struct Menubar : testing::Test {
    std::vector<u8> screen = std::vector<u8>(264 * 240, 0);
    void SetUp() override {
        log_setstream(nullptr);
        config_defaults();
        std::memset(joykeys, 0, sizeof(joykeys));
        quit = 0;
        gui2_init();
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override {
        gui2_kill();
        gui2_setmessage(nullptr);
        gui_draw_setscreen(nesscr, NESSCR_PITCH);
        log_setstream(stdout);
    }
    // A press and a release at one spot, as Backspace gives them.
    void tap(int x, int y) {
        gui2_event(GUI_EVENT_CLICK, at(x, y));
        gui2_event(GUI_EVENT_RELEASE, at(x, y));
    }
    void choose(int menux, int itemy) {
        gui2_event(GUI_EVENT_CLICK, at(menux, 5));
        gui2_event(GUI_EVENT_RELEASE, at(menux, 5));
        tap(menux + 4, itemy + 2);
    }
    void draw() { gui2_draw(screen.data(), 264); }
    u8 px(int x, int y) const { return screen[y * 264 + x]; }
    menu_t &menu(int i) { return root->menus[i]; }
};

// Menu title x positions: each 4 pixels right of the previous one's right edge.
constexpr int RECENT_X = 4, GAME_X = 17, CONFIG_X = 48, CHEAT_X = 91, DEBUG_X = 128;
// Item y positions of "Game" and of the recent menu's "Freeze Data".
constexpr int LOAD_Y = 18, HARDRESET_Y = 34, FREEZE_Y = 106;
}  // namespace

TEST_F(Menubar, MenusSitSideBySideAndOnlyOneIsOpen) {
    const int xs[] = {RECENT_X, GAME_X, CONFIG_X, CHEAT_X, DEBUG_X};
    for (int i = 0; i < 5; i++) EXPECT_EQ(menu(i).info.x, xs[i]) << i;
    EXPECT_EQ(menu(5).info.w, 0);

    gui2_event(GUI_EVENT_CLICK, at(GAME_X + 1, 5));
    EXPECT_EQ(menu(MENU_GAME).open, 1);
    gui2_event(GUI_EVENT_RELEASE, at(GAME_X + 1, 5));
    gui2_event(GUI_EVENT_CLICK, at(DEBUG_X + 1, 5));
    EXPECT_EQ(menu(MENU_DEBUG).open, 1);
    EXPECT_EQ(menu(MENU_GAME).open, 0);
    // A press below the bar does not reach the menus.
    gui2_event(GUI_EVENT_CLICK, at(DEBUG_X + 1, 30));
    EXPECT_EQ(menu(MENU_DEBUG).open, 1);
}

TEST_F(Menubar, CommandsNeedingAnImageDoNothingWithout) {
    ASSERT_EQ(nes->rom, nullptr);
    choose(GAME_X, HARDRESET_Y);
    EXPECT_EQ(menu(MENU_GAME).open, 0);
    EXPECT_EQ(joykeys[config.guikeys[0]], 0) << "no virtual menu press: the menu stays";
    choose(DEBUG_X, 18);  // "ROM Info"
    EXPECT_EQ(root->rominfo.visible, 0);
    // "Cheat" items have no command: drawn disabled, a release closes the menu.
    choose(CHEAT_X, 18);
    EXPECT_EQ(menu(MENU_CHEAT).open, 0);
    EXPECT_EQ(menu(MENU_CHEAT).items[0].action, nullptr);
    // Windows open from their items and close with their button.
    choose(CONFIG_X, 18 + 8 * 7);  // "Sound"
    EXPECT_EQ(root->sound.visible, 1);
    tap(165, 129);  // its "Done"
    EXPECT_EQ(root->sound.visible, 0);
    choose(GAME_X, LOAD_Y);
    EXPECT_EQ(root->load.visible, 1);
    tap(239, 17);  // the browser's "X"
    EXPECT_EQ(root->load.visible, 0);
    tap(245, 4);  // the bar's "x"
    EXPECT_EQ(quit, 1);
}

TEST_F(Menubar, FreezeDataKeepsTheRecentList) {
    menuitem_t &freeze = menu(MENU_RECENT).items[RECENT_FREEZE_ITEM];
    EXPECT_STREQ(freeze.caption, "Freeze Data: Off");
    EXPECT_EQ(config.flags & 1, 0);
    choose(RECENT_X, FREEZE_Y);
    EXPECT_STREQ(freeze.caption, "Freeze Data: On");
    EXPECT_EQ(config.flags & 1, 1);
    std::snprintf(config.recent[0], sizeof(config.recent[0]), "kept.nes");
    add_recent("other.nes");
    EXPECT_STREQ(config.recent[0], "kept.nes");
    choose(RECENT_X, FREEZE_Y);
    EXPECT_EQ(config.flags & 1, 0);
    choose(RECENT_X, FREEZE_Y + 8);  // "Clear Data"
    EXPECT_STREQ(config.recent[0], "");
}

TEST_F(Menubar, RecentCaptionsAreNumberedAndFitTheirItem) {
    std::snprintf(config.recent[1], sizeof(config.recent[1]), "C:\\games\\win.nes");
    std::snprintf(config.recent[2], sizeof(config.recent[2]), "/roms/%s_tail.nes", std::string(1000, 'x').c_str());
    std::snprintf(config.recent[9], sizeof(config.recent[9]), "/roms/dir/game.nes");
    draw();
    const menuitem_t *items = menu(MENU_RECENT).items;
    EXPECT_STREQ(items[0].caption, "1. ");  // empty entries are still listed
    EXPECT_STREQ(items[1].caption, "2. win.nes");
    EXPECT_STREQ(items[9].caption, "10. game.nes");
    EXPECT_EQ(items[9].info.w, 8 * 12);
    const std::string cut = items[2].caption;
    EXPECT_LE(cut.size(), static_cast<size_t>(RECENT_CAPTION_CHARS));
    EXPECT_EQ(cut.substr(0, 5), "3. ..");
    EXPECT_EQ(cut.substr(cut.size() - 9), "_tail.nes");

    // Choosing an empty entry fails: nothing is loaded, no virtual menu press, one line says why.
    choose(RECENT_X, 18);
    EXPECT_EQ(nes->rom, nullptr);
    EXPECT_EQ(joykeys[config.guikeys[0]], 0);
    EXPECT_STRNE(gui2_message(), "");
}

TEST_F(Menubar, DrawsBarPaletteMessageAndPointer) {
    screen.assign(screen.size(), 77);
    joyx = 100;
    joyy = 100;
    gui2_setmessage("rom_load:  cannot open rom image\nsecond line");
    EXPECT_STREQ(gui2_message(), "rom_load:  cannot open rom image");
    draw();
    EXPECT_EQ(video_getpalette(192 + 16), gui_rgb565(0xFF8000));
    EXPECT_EQ(px(50, 150), 0) << "the background is emulated colour 0";
    EXPECT_EQ(px(180, 0), 192 + 32);
    EXPECT_EQ(px(180, 6), 192 + 38);
    EXPECT_EQ(px(180, 7), 192 + 40);
    EXPECT_EQ(px(180, 14), 192 + 33);
    EXPECT_EQ(px(GAME_X, 3), 192 + 3);  // closed menu: raised title
    EXPECT_EQ(px(100, 100), 192 + 16);  // the pointer's tip
    EXPECT_EQ(px(200, 215), 192 + 8);   // the message band
    // The next press clears the message.
    gui2_event(GUI_EVENT_CLICK, at(100, 100));
    EXPECT_STREQ(gui2_message(), "");
    draw();
    EXPECT_EQ(px(200, 215), 0);
    joyx = joyy = 0;
}
