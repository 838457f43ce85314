// The configuration dialogs through gui2_event and gui2_draw, as the event loop drives them: key capture,
// radio groups and check boxes writing their settings, closing with and without saving.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cart/mapper_ines.hpp"
#include "cart/mapper_unif.hpp"
#include "cart/rom.hpp"
#include "gui/gui2.hpp"
#include "gui/gui2_draw.hpp"
#include "gui/menubar.hpp"
#include "machine/nes.hpp"
#include "platform/dingoo_cpu.hpp"
#include "platform/input.hpp"
#include "platform/video.hpp"
#include "ppu/palette.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"
#include "shell/vimbra.hpp"
#include "sound/apu.hpp"
#include "test_support.hpp"

namespace {
u32 at(int x, int y) { return static_cast<u32>(x) | static_cast<u32>(y) << 8 | 1u << 16; }

bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

struct Dialogs : testing::Test {
    std::vector<u8> screen = std::vector<u8>(264 * 240, 0);
    void SetUp() override {
        log_setstream(nullptr);
        config_defaults();
        std::memset(joykeys, 0, sizeof(joykeys));
        nes_init();
        gui2_init();
        ASSERT_NE(root, nullptr);
    }
    void TearDown() override {
        gui2_kill();
        gui_draw_setscreen(nesscr, NESSCR_PITCH);
        nes->rom = nullptr;
        nes->mapper = nullptr;
        log_setstream(stdout);
    }
    void tap(int x, int y) {
        gui2_event(GUI_EVENT_CLICK, at(x, y));
        gui2_event(GUI_EVENT_RELEASE, at(x, y));
    }
    void draw() { gui2_draw(screen.data(), 264); }
    u8 px(int x, int y) const { return screen[y * 264 + x]; }
    // Option i of a radio group whose title starts at (x, y).
    void option(int x, int y, int i) { tap(x + 5, y + 8 + 8 * i + 2); }
};

struct keycase_t {
    const char *name;
    std::function<void()> open;
    int setx, sety;  // "Set" of the row
    std::function<int()> setting;
};

}  // namespace

// Every binding: "Set" starts a capture that holds the window until a key is held at a menu frame, then
// that key (the first held, by number) becomes the setting and the field shows it.
TEST_F(Dialogs, EveryKeyBindingIsCapturedFromTheNextHeldKey) {
    std::vector<keycase_t> cases;
    const char *pads[8] = {"A", "B", "Select", "Start", "Up", "Down", "Left", "Right"};
    for (int p = 0; p < 2; p++)
        for (int i = 0; i < 8; i++)
            cases.push_back({pads[i], [] { click_input(); }, 86 + 105 * p + 3, 63 + 12 * i + 3,
                             [p, i] { return config.joypadkeys[p][i]; }});
    for (int i = 0; i < 6; i++)
        cases.push_back({"hot key", [] { root->guiinput.visible = 1; }, 168 + 3, 53 + 12 * i + 3,
                         [i] { return config.guikeys[i]; }});
    int key = 40;
    for (const keycase_t &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << c.setx << "," << c.sety);
        c.open();
        tap(c.setx, c.sety);
        draw();
        EXPECT_EQ(px(94, 72), 192 + 4) << "the \"Press New Key\" box";
        // While waiting, the window keeps every event: even "Done" does nothing.
        tap(186, 161);
        tap(160, 158);
        EXPECT_TRUE(root->input.visible || root->guiinput.visible);
        joykeys[key + 3] = 1;
        joykeys[key] = 1;
        draw();
        EXPECT_EQ(c.setting(), key);
        joykeys[key] = joykeys[key + 3] = 0;
        draw();
        EXPECT_EQ(c.setting(), key) << "taken once";
        key++;
        root->input.visible = root->guiinput.visible = 0;
    }
    EXPECT_STREQ(root->input.rows[1][7].field.text, "55");
    EXPECT_STREQ(root->guiinput.rows[5].field.text, "61");
}

// "Done" (or "X") hides each window; the configuration is written for those that save on closing.
TEST_F(Dialogs, ClosingSavesWhereItShould) {
    const struct {
        const char *name;
        int *visible;
        int x, y;
        bool saves;
    } cases[] = {
        {"video", &root->video.visible, 202, 91, true},
        {"input", &root->input.visible, 186, 161, true},
        {"sound", &root->sound.visible, 165, 129, false},
        {"gui input", &root->guiinput.visible, 160, 158, true},
        {"devices", &root->devices.visible, 215, 125, false},
        {"palette", &root->palette.visible, 140, 141, false},
        {"cpu options", &root->cpuoptions.visible, 185, 125, true},
        {"options", &root->options.visible, 185, 125, true},
        {"mappers", &root->mappers.visible, 185, 125, true},
        {"paths", &root->paths.visible, 185, 125, true},
        {"supported", &root->supported.visible, 211, 41, true},
        {"about", &root->about.visible, 206, 196, false},
        {"rom info", &root->rominfo.visible, 241, 31, true},
        {"tracer", &root->tracer.visible, 239, 21, true},
        {"memory viewer", &root->memviewer.visible, 242, 23, true},
        {"name tables", &root->nametables.visible, 245, 22, false},
        {"pattern tables", &root->patterntables.visible, 245, 22, false},
    };
    for (const auto &c : cases) {
        std::remove(path_config);
        *c.visible = 1;
        draw();
        tap(c.x, c.y);
        EXPECT_EQ(*c.visible, 0) << c.name;
        EXPECT_EQ(exists(path_config), c.saves) << c.name;
    }
}

TEST_F(Dialogs, RadioGroupsAndCheckBoxesWriteTheirSettings) {
    // Video: the menu command shows the mode of the setting; either choice sets the display up anew.
    config.windowed = 1;
    click_video();
    EXPECT_EQ(root->video.mode.radios[0].on, 1);
    option(29, 52, 1);
    EXPECT_EQ(config.windowed, 0);
    EXPECT_EQ(config.fullscreen, 1);
    option(29, 52, 0);
    EXPECT_EQ(config.windowed, 1);
    root->video.visible = 0;

    click_options();
    option(23, 52, 0);
    EXPECT_EQ(config.fdsbios, 0);
    option(23, 52, 1);
    EXPECT_EQ(config.fdsbios, 1);
    tap(25, 82);
    EXPECT_EQ(config.showinfo, 0);
    tap(25, 92);
    EXPECT_EQ(config.limitfps, 0);
    tap(25, 92);
    EXPECT_EQ(config.limitfps, 1);
    root->options.visible = 0;

    root->devices.visible = 1;
    option(10, 57, 2);
    EXPECT_EQ(config.devices[0], 2);
    option(82, 57, 0);
    EXPECT_EQ(config.devices[1], 0);
    option(10, 113, 1);  // a third player: the four-player pair on the first port
    EXPECT_EQ(config.devices[2], 1);
    EXPECT_EQ(config.devices[0], 1);
    option(82, 113, 1);
    EXPECT_EQ(config.devices[3], 1);
    option(154, 57, 4);
    EXPECT_EQ(config.expdevice, 4);
    root->devices.visible = 0;

    click_cpu_options();
    for (int i = 5; i >= 0; i--) {
        option(23, 52, i);
        EXPECT_EQ(config.cpumhz, cpufreq[i]);
    }
}

// A frequency the table does not offer (applied at start when within 200-430) selects no option.
TEST_F(Dialogs, CpuOptionsShowTheFrequencyApplied) {
    const struct { int mhz, selected; } cases[] = {{300, 0}, {336, 1}, {420, 5}, {250, -1}, {450, -1}};
    for (const auto &c : cases) {
        gui2_kill();
        config.cpumhz = c.mhz;
        gui2_init();
        EXPECT_EQ(root->cpuoptions.mhz.selected, c.selected) << c.mhz;
        for (int i = 0; i < 6; i++) EXPECT_EQ(root->cpuoptions.mhz.radios[i].on, i == c.selected) << c.mhz << " " << i;
    }
}

// Sound: a channel box changes what is heard, never the channels' state; "Enabled" turns the mix off.
TEST_F(Dialogs, SoundWindowChangesTheMixNotTheChannels) {
    nes_init();
    apu_write(0x4015, 0x0F);
    apu_write(0x4000, 0xBF);
    apu_write(0x4002, 0x40);
    apu_write(0x4003, 0x08);  // a length: the channel sounds
    apu_write(0x4008, 0xFF);
    apu_write(0x400B, 0x08);
    apu_t before{};
    apu_getcontext(&before);
    ASSERT_GT(before.square[0].length, 0);
    click_sound();
    tap(62, 88);  // "Square 1"
    EXPECT_EQ(config.soundchannels & 1, 0);
    apu_t after{};
    apu_getcontext(&after);
    EXPECT_EQ(after.mixmask & 0x3F, 0x3E);
    EXPECT_EQ(after.square[0].length, before.square[0].length);
    EXPECT_EQ(after.triangle.length, before.triangle.length);
    EXPECT_EQ(std::memcmp(after.square[0].regs, before.square[0].regs, 4), 0);
    EXPECT_EQ(after.enablereg, before.enablereg);
    tap(62, 88);
    EXPECT_EQ(config.soundchannels & 1, 1);
    apu_getcontext(&after);
    EXPECT_EQ(after.mixmask & 0x3F, 0x3F);
    tap(57, 66);  // "Enabled" off
    EXPECT_EQ(config.soundenabled, 0);
    apu_getcontext(&after);
    EXPECT_EQ(after.mixmask & 0x3F, 0);
    EXPECT_EQ(after.square[0].length, before.square[0].length);
    tap(57, 66);
    EXPECT_EQ(config.soundenabled, 1);
    apu_getcontext(&after);
    EXPECT_EQ(after.mixmask & 0x3F, 0x3F);
    // Only presses inside reach the boxes.
    tap(62, 150);
    EXPECT_EQ(config.soundchannels & 0x3F, 0x3F);
}

// The event board's DIP switches: a box flips one bit of what the board holds, and only presses inside the
// shown window reach the boxes (the browser's list lies over them).
TEST_F(Dialogs, EventBoardSwitchesOnlyFromTheirWindow) {
    const mapper_t *board = mapper_init_ines(105);
    ASSERT_NE(board, nullptr);
    rom_t rom{};
    rom.mapper = 105;
    std::vector<u8> prg(256 * 1024, 0xEA);
    attach_prg(rom, prg, board);
    auto dip = [&] {
        u8 data[256] = {};
        board->state(3, data);
        return data[0];
    };
    const u8 start = dip();
    root->load.visible = 1;
    tap(25, 65);  // over DIP1, in the browser's list
    EXPECT_EQ(dip(), start);
    root->load.visible = 0;
    click_mappers();
    draw();
    EXPECT_EQ(px(22, 42), 192 + 4 - 0) << "title drawn";
    tap(25, 65);  // DIP1
    EXPECT_EQ(dip(), start | 1);
    tap(25, 95);  // DIP4
    EXPECT_EQ(dip(), (start | 1 | 8));
    tap(25, 95);
    EXPECT_EQ(dip(), start | 1);
    tap(5, 200);  // outside the window
    EXPECT_EQ(dip(), start | 1);
    nes->rom = nullptr;
    rom_setsramsize(&rom, 0);
    rom_setvramsize(&rom, 0);
}

TEST_F(Dialogs, SupportedMappersListTheTables) {
    std::vector<std::string> numbers, boards;
    for (int n = 0; n < 256; n++)
        if (mapper_init_ines(n)) numbers.push_back(std::to_string(n));
    for (const unif_board_t *b : mapper_unif_table()) boards.push_back(b->name);
    const list_t &nl = root->supported.numbers, &bl = root->supported.boards;
    ASSERT_EQ(nl.count, static_cast<int>(numbers.size()));
    for (int i = 0; i < nl.count; i++) EXPECT_EQ(nl.entries[i], numbers[i]);
    ASSERT_EQ(bl.count, static_cast<int>(boards.size()));
    for (int i = 0; i < bl.count; i++) EXPECT_EQ(bl.entries[i], boards[i]);
}

// Palette: the swatches show the current palette through display entries 128-191.
TEST_F(Dialogs, PaletteSwatchesShowThePalette) {
    root->palette.visible = 1;
    draw();
    EXPECT_STREQ(root->palette.hue.text, std::to_string(config.palhue).c_str());
    for (int i : {0, 17, 63}) {
        EXPECT_EQ(px(35 + 6 + 8 * (i % 16) + 3, 60 + 42 + 8 * (i / 16) + 3), 128 + i);
        const u8 *c = palette[i];
        EXPECT_EQ(video_getpalette(128 + i), (c[0] >> 3) << 11 | (c[1] >> 2) << 5 | (c[2] >> 3));
    }
    root->about.visible = 1;
    draw();
    EXPECT_NE(std::string(root->about.lines[0].text).find("vimbra"), std::string::npos);
}
