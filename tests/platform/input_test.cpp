// Input polling (snapshot, simulated pointer, button and quit) and the hot keys, through the headless
// backend's key state and event queue, in the main loop's order: input_poll, check_events, gui2_poll.
#include "platform/input.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cart/rom.hpp"
#include "gui/gui2.hpp"
#include "machine/nes.hpp"
#include "platform/events.hpp"
#include "platform/headless/headless.hpp"
#include "platform/system.hpp"
#include "shell/config.hpp"
#include "shell/vimbra.hpp"

namespace {

struct Input : testing::Test {
    static inline rom_t image{};
    std::vector<u8> screen = std::vector<u8>(NESSCR_SIZE, 0);
    u8 *savedscreen = nullptr;

    void SetUp() override {
        config_defaults();
        std::memset(headless_keys, 0, sizeof(headless_keys));
        std::memset(joykeys, 0, sizeof(joykeys));
        init_system();
        input_init();
        quit = 0;
        gui_active = 0;
        joyx = joyy = 0;
        savedscreen = nesscr;
        nesscr = screen.data();
        pass();  // settle the click and hot-key latches with nothing held
    }
    void TearDown() override {
        std::memset(headless_keys, 0, sizeof(headless_keys));
        pass();
        nesscr = savedscreen;
        nes->rom = nullptr;
        gui_active = 0;
        quit = 0;
        kill_system();
    }
    static void pass() {
        input_poll();
        check_events();
        gui2_poll();
    }
    static void key(int k, bool down) { headless_keys[k] = down; }
};

TEST_F(Input, SnapshotCopiesKeyboardKeysOnly) {
    key(306, true);
    key(308, true);
    key(400, true);    // beyond the keys SDL 1.2 reports
    joykeys[350] = 1;  // a virtual press by a menu command
    input_poll();
    EXPECT_EQ(joykeys[306], 1);
    EXPECT_EQ(joykeys[308], 1);
    EXPECT_EQ(joykeys[350], 1) << "entries past 308 are left alone";
    key(306, false);
    input_poll();
    EXPECT_EQ(joykeys[306], 0);
}

// The arrow keys move the pointer two pixels per pass while the menu is shown; it stops at 0 and 255.
TEST_F(Input, PointerMovesAndClamps) {
    gui_active = 1;
    key(274, true);  // down
    key(275, true);  // right
    for (int i = 0; i < 10; i++) pass();
    EXPECT_EQ(joyx, 20);
    EXPECT_EQ(joyy, 20);
    key(273, true);  // up wins over down
    key(276, true);  // left wins over right
    for (int i = 0; i < 20; i++) pass();
    EXPECT_EQ(joyx, 0);
    EXPECT_EQ(joyy, 0);
    key(273, false);
    key(276, false);
    for (int i = 0; i < 200; i++) pass();
    EXPECT_EQ(joyx, 255);
    EXPECT_EQ(joyy, 255);
    // Without the menu the pointer stays put.
    gui_active = 0;
    pass();
    EXPECT_EQ(joyx, 255);
}

TEST_F(Input, BackspaceClicksOnceAndDoubleClickTiming) {
    headless_ticks = 10000;
    key(8, true);
    pass();
    EXPECT_EQ(downtime, 10000u);
    EXPECT_EQ(lastdowntime, 10000u);
    headless_ticks = 10100;
    pass();  // still held: no second press
    EXPECT_EQ(downtime, 10000u);
    key(8, false);
    pass();
    key(8, true);
    pass();  // 100 ms after the first single press: a double press
    EXPECT_EQ(downtime, 10100u);
    EXPECT_EQ(lastdowntime, 10000u);
    key(8, false);
    pass();
    headless_ticks = 10240;
    key(8, true);
    pass();  // still within 250 ms of the single press
    EXPECT_EQ(lastdowntime, 10000u);
    key(8, false);
    pass();
    headless_ticks = 10300;
    key(8, true);
    pass();
    EXPECT_EQ(lastdowntime, 10300u) << "a single press again";
    headless_ticks = 0;
}

TEST_F(Input, EscapeWithReturnQuitsEveryPass) {
    key(27, true);
    pass();
    EXPECT_EQ(quit, 0);
    key(13, true);
    pass();
    pass();
    pass();
    EXPECT_EQ(quit, 3);
}

// Hot keys: the menu key toggles only with an image; load beats save beats screenshot; a held key acts once.
TEST_F(Input, HotKeyPrioritiesAndLatch) {
    const int menu = config.guikeys[0], load = config.guikeys[1], save = config.guikeys[2], shot = config.guikeys[4];
    auto counts = [] { return std::vector<u32>(gui2_hotkey_actions, gui2_hotkey_actions + 3); };
    std::vector<u32> base = counts();
    auto delta = [&] {
        std::vector<u32> c = counts();
        return std::vector<u32>{c[0] - base[0], c[1] - base[1], c[2] - base[2]};
    };

    key(menu, true);
    pass();
    EXPECT_EQ(gui_active, 0) << "no image: the menu key does nothing";
    key(menu, false);
    pass();

    nes->rom = &image;
    key(save, true);
    key(shot, true);
    pass();
    EXPECT_EQ(delta(), (std::vector<u32>{0, 1, 0}));
    pass();
    EXPECT_EQ(delta(), (std::vector<u32>{0, 1, 0})) << "held keys act once";
    key(save, false);
    pass();
    EXPECT_EQ(delta(), (std::vector<u32>{0, 1, 0})) << "the screenshot key was not newly pressed";
    key(shot, false);
    pass();
    key(shot, true);
    key(load, true);
    key(save, true);
    pass();
    EXPECT_EQ(delta(), (std::vector<u32>{1, 1, 0}));
    key(shot, false);
    key(load, false);
    key(save, false);
    pass();

    // Menu key with the save key in the same pass: only the menu opens, and fills the menu screen.
    key(menu, true);
    key(save, true);
    pass();
    EXPECT_EQ(gui_active, 1);
    EXPECT_EQ(delta(), (std::vector<u32>{1, 1, 0}));
    EXPECT_EQ(screen[0], 192);
    EXPECT_EQ(screen[NESSCR_PITCH * 240 - 1], 192);
    key(menu, false);
    key(save, false);
    pass();
    key(load, true);
    key(shot, true);
    pass();
    EXPECT_EQ(delta(), (std::vector<u32>{1, 1, 0})) << "with the menu shown the other hot keys do nothing";
    key(load, false);
    key(shot, false);
    pass();

    // A menu command presses the menu key virtually between check_events and gui2_poll: the menu closes.
    input_poll();
    check_events();
    joykeys[menu] = 1;
    gui2_poll();
    EXPECT_EQ(gui_active, 0);
    pass();

    // ...but not while the physical key is held: the bit is not new.
    gui_active = 1;
    key(menu, true);
    pass();
    EXPECT_EQ(gui_active, 0);
    gui_active = 1;
    input_poll();
    check_events();
    joykeys[menu] = 1;
    gui2_poll();
    EXPECT_EQ(gui_active, 1);
}

TEST_F(Input, HotKeysOutsideTheSnapshotAreIgnored) {
    nes->rom = &image;
    config.guikeys[0] = -3;
    config.guikeys[2] = 100000;
    std::memset(headless_keys, 1, sizeof(headless_keys));
    pass();
    EXPECT_EQ(gui_active, 0);
}

}  // namespace
