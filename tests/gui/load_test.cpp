// The ROM browser: accepted endings, directory changes, type lines, listing, and loading through it.
#include "gui/load.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "cart/cart_support.hpp"
#include "cart/rom.hpp"
#include "gui/gui2.hpp"
#include "gui/menubar.hpp"
#include "machine/nes.hpp"
#include "platform/file.hpp"
#include "platform/filesystem.hpp"
#include "platform/headless/headless.hpp"
#include "platform/input.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"
#include "shell/vimbra.hpp"
#include "test_support.hpp"

namespace {
// Packs a pointer event: x in the low byte, y in the next, button 1 from bit 16. at(180, 42) gives
// 0x12AB4. An x above 255 would spill into y.
u32 at(int x, int y) { return static_cast<u32>(x) | static_cast<u32>(y) << 8 | 1u << 16; }

// Takes only the first count entries, so one comparison checks content, order and length together.
std::vector<std::string> entries(const list_t &l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.count; i++) v.push_back(l.entries[i]);
    return v;
}
}  // namespace

// Case is ignored and a ".gz" may follow an accepted ending. The dot is part of the ending: ".nes"
// alone passes while "nes" does not.
TEST(Browser, AcceptedEndings) {
    const struct {
        const char *name;
        int accepted;
    } cases[] = {
        {"game.nes", 1},     {"GAME.NES.GZ", 1},  {"disk.fds", 1}, {"music.NSF", 1}, {"cart.unf", 1},
        {"cart.unif", 1},    {"cart.unif.gz", 1}, {"x.fds.gz", 1}, {"game.zip", 0},  {"nes", 0},
        {"game.nes.bak", 0}, {".nes", 1},         {"gz", 0},
    };
    for (const auto &c : cases) EXPECT_EQ(load_accepted(c.name), c.accepted) << c.name;
}

// Paths start and end with a slash, and the result keeps that form. An entry wholly in brackets
// replaces the path, while "[c:]x" is appended like an ordinary name.
TEST(Browser, DirectoryChanges) {
    const struct {
        const char *current, *entry, *want;
    } cases[] = {
        {"/usr/local/home/", "..", "/usr/local/"}, {"/usr/", "..", "/"},
        {"/work/", "roms", "/work/roms/"},         {"/work/", "[c:]", "/c:/"},
        {"/work/", "[c:]x", "/work/[c:]x/"},
    };
    for (const auto &c : cases) {
        char out[512] = "unchanged";
        EXPECT_EQ(load_changedir(c.current, c.entry, out, sizeof(out)), 0) << c.current << " " << c.entry;
        EXPECT_STREQ(out, c.want) << c.current << " " << c.entry;
    }
    // ".." at the root says so once and stays there.
    log_capture log;
    char out[512];
    EXPECT_EQ(load_changedir("/", "..", out, sizeof(out)), 0);
    EXPECT_STREQ(out, "/");
    const std::string text = log.text();
    EXPECT_NE(text.find("cannot change to directory '' + '../'\n"), std::string::npos) << text;
    // The second search starts one character after the first hit, so finding nothing proves the
    // message was logged once.
    EXPECT_EQ(text.find("cannot change", text.find("cannot change") + 1), std::string::npos);

    // A path that does not fit is refused whole, never cut into another one.
    const std::string longdir = "/" + std::string(506, 'd') + "/";
    std::strcpy(out, "kept");
    EXPECT_EQ(load_changedir(longdir.c_str(), "more", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "kept");
    EXPECT_EQ(load_changedir("/a/", std::string(5000, 'e').c_str(), out, sizeof(out)), 1);
    EXPECT_EQ(load_changedir(longdir.c_str(), "..", out, sizeof(out)), 0);
    EXPECT_STREQ(out, "/");

    // The path layer's copy always ends its result, even when the source fills the buffer.
    char small[8];
    // Filling with 'x' leaves no zero byte behind, so the terminator has to come from the call:
    // seven characters and a zero in eight bytes.
    std::memset(small, 'x', sizeof(small));
    filesystem_translate_path("/roms/game.nes", small, sizeof(small));
    EXPECT_STREQ(small, "/roms/g");
}

TEST(Browser, TypeLinesFromTheHeader) {
    std::string nsf(128, '\0');
    nsf.replace(0, 5, "NESM\x1A");
    nsf[6] = 12;
    // The title occupies 0x0E to 0x2D and the artist starts at 0x2E. With no zero between them,
    // reading past 32 characters would run into "Artist".
    nsf.replace(0x0E, 32, std::string(32, 'T'));  // a title filling its field: cut at 32
    nsf.replace(0x2E, 6, "Artist");
    std::string nsf_pal = nsf;
    // With an empty artist, the second line must end after the title, without the comma.
    nsf_pal.replace(0x2E, 6, std::string(6, '\0'));
    nsf_pal[0x7A] = 1;
    std::string ines = ines_image(2, 1, 0);
    // The mapper joins the high nibbles of bytes 6 and 7: 0x40 gives 4, 0x10 gives 0x10, together
    // 0x14 = 20.
    ines[6] = 0x40;  // mapper low nibble 4
    ines[7] = 0x10;  // high nibble 1
    const struct {
        const char *name;
        std::string data;
        const char *line1, *line2;
    } cases[] = {
        {"a.nes", ines, "iNES ROM Image, Mapper 20", "2 PRG Banks, 1 CHR Banks"},
        {"b.fds", std::string("FDS\x1A\x02", 5) + std::string(11, '\0'), "FDS Disk Image", "2 Disk Sides"},
        {"c.nsf", nsf, "NES Sound File, 12 Songs, NTSC", "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT, Artist"},
        {"d.nsf", nsf_pal, "NES Sound File, 12 Songs, PAL", "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT"},
        {"e.unf", "UNIF" + std::string(60, '\0'), "UNIF ROM Image", "No additional info"},
        {"f.nes", "garbage that is long enough", "unknown rom image type", ""},
    };
    for (const auto &c : cases) {
        // Old text in both lines shows whether they were written. An unknown type still returns 0
        // and empties the second line; a file that cannot be opened returns 1 and leaves the first
        // as it was.
        char l1[512] = "old", l2[512] = "old";
        ASSERT_EQ(load_typeinfo(put_file(c.name, c.data).c_str(), l1, l2, sizeof(l1)), 0) << c.name;
        EXPECT_STREQ(l1, c.line1) << c.name;
        EXPECT_STREQ(l2, c.line2) << c.name;
    }
    char l1[512] = "old", l2[512] = "old";
    EXPECT_EQ(load_typeinfo((std::string(curdir) + "/missing.nes").c_str(), l1, l2, sizeof(l1)), 1);
    EXPECT_STREQ(l1, "old");
}

namespace {
// Prepares an empty setting and a roms directory but does not open the menu. Each test first
// creates its files and then calls gui2_init, which reads the directory into the lists.
struct BrowserWindow : testing::Test {
    std::string dir;
    void SetUp() override {
        log_setstream(nullptr);
        // Defaults come first, since the ROM path set below has to replace the default one.
        config_defaults();
        std::memset(joykeys, 0, sizeof(joykeys));
        dir = std::string(curdir) + "/roms/";
        mkdir(dir.c_str(), 0755);
        std::snprintf(config.rompath, sizeof(config.rompath), "%s", dir.c_str());
    }
    // The menu and its message are shared by all tests, so both are cleared here and logging goes
    // back to stdout.
    void TearDown() override {
        gui2_kill();
        gui2_setmessage(nullptr);
        log_setstream(stdout);
    }
    // Reaches through root, so it may be used only after gui2_init.
    load_t &browser() { return root->load; }
};
}  // namespace

TEST_F(BrowserWindow, ListsAreSortedWithParentFirst) {
    // "skip.zip" and "nes" have no accepted ending and must be missing from the list below.
    for (const char *f : {"b.nes", "A.NES", "c.nes.gz", "skip.zip", "nes", "a.nes"})
        put_file(std::string("roms/") + f, "x");
    for (const char *d : {"zeta", "Alpha", "beta"}) mkdir((dir + d).c_str(), 0755);
    // A link whose target is gone cannot be read: passed over, the rest still listed.
    ASSERT_EQ(symlink((dir + "nowhere").c_str(), (dir + "broken.nes").c_str()), 0);
    gui2_init();
    EXPECT_EQ(entries(browser().files), (std::vector<std::string>{"A.NES", "a.nes", "b.nes", "c.nes.gz"}));
    EXPECT_EQ(entries(browser().dirs), (std::vector<std::string>{"..", "Alpha", "beta", "zeta"}));
    EXPECT_STREQ(browser().path.text, dir.c_str());

    // Into "beta" and back up: the directory we came from is chosen again.
    put_file("roms/beta/in.nes", "x");
    browser().visible = 1;
    // Rows are 6 pixels high and start one pixel inside the box at y 29. "beta" has index 2, after
    // ".." and "Alpha", so its row starts at y 42.
    const int row_beta = 29 + 1 + 6 * 2;
    gui2_event(GUI_EVENT_CLICK, at(180, row_beta));
    gui2_event(GUI_EVENT_RELEASE, at(180, row_beta));
    gui2_event(GUI_EVENT_DBLCLICK, at(180, row_beta));
    // The setting, both lists and the shown path must all move together, or a later load would
    // combine a name with the wrong directory.
    EXPECT_EQ(std::string(config.rompath), dir + "beta/");
    EXPECT_STREQ(browser().files.path, config.rompath);
    EXPECT_STREQ(browser().dirs.path, config.rompath);
    EXPECT_STREQ(browser().path.text, config.rompath);
    EXPECT_EQ(entries(browser().files), std::vector<std::string>{"in.nes"});
    EXPECT_EQ(entries(browser().dirs), std::vector<std::string>{".."});
    // y 30 is row 0, which holds "..".
    gui2_event(GUI_EVENT_DBLCLICK, at(180, 30));
    EXPECT_EQ(std::string(config.rompath), dir);
    EXPECT_EQ(browser().dirs.selected, 2);
}

TEST_F(BrowserWindow, LongDirectoryListsStayInView) {
    // With ".." this makes 61 entries, while 24 fit in view, so the top can reach 61 - 24 = 37.
    for (int i = 0; i < 60; i++) mkdir((dir + "d" + std::to_string(100 + i)).c_str(), 0755);
    gui2_init();
    browser().visible = 1;
    // Page down twice, step into the entry at the top, come back: it is chosen and shown.
    gui2_event(GUI_EVENT_CLICK, at(240, 100));
    gui2_event(GUI_EVENT_CLICK, at(240, 160));
    const int top = browser().dirs.top;
    // An entry this far down lies outside the first 24 rows, so coming back has to scroll as well
    // as select.
    ASSERT_GT(top, 30);
    const std::string name = browser().dirs.entries[top];
    gui2_event(GUI_EVENT_DBLCLICK, at(180, 30));
    ASSERT_EQ(std::string(config.rompath), dir + name + "/");
    // The directory just entered is empty, so its first row is "..".
    gui2_event(GUI_EVENT_DBLCLICK, at(180, 30));
    EXPECT_STREQ(browser().dirs.entries[browser().dirs.selected], name.c_str());
    EXPECT_GE(browser().dirs.selected, browser().dirs.top);
    EXPECT_LT(browser().dirs.selected, browser().dirs.top + 24);
}

TEST_F(BrowserWindow, OverlongPathIsRefused) {
    // Deep enough that one more component no longer fits the setting.
    std::string deep = dir;
    // Each pass adds 31 characters and makes one level, because mkdir does not create missing
    // parents. The loop ends at 480 or more; 40 letters and a slash then give at least 521.
    while (deep.size() < 480) {
        deep += "dddddddddddddddddddddddddddddd/";
        mkdir(deep.c_str(), 0755);
    }
    const std::string last = std::string(40, 'n');
    mkdir((deep + last).c_str(), 0755);
    std::snprintf(config.rompath, sizeof(config.rompath), "%s", deep.c_str());
    gui2_init();
    browser().visible = 1;
    log_capture log;
    // Only ".." and the long name are listed, so y 36 is the long name's row.
    ASSERT_EQ(browser().dirs.count, 2);
    gui2_event(GUI_EVENT_DBLCLICK, at(180, 36));
    EXPECT_EQ(std::string(config.rompath), deep);
    EXPECT_NE(log.text().find("too long"), std::string::npos);
}

TEST_F(BrowserWindow, SingleClickShowsTypeDoubleClickLoads) {
    put_file("roms/good.nes", ines_image(2, 1, 0));
    // The first four bytes are a valid iNES mark, so the failure comes from the missing data and
    // not from an unknown type.
    put_file("roms/bad.nes", "NES\x1A but cut short");
    gui2_init();
    browser().visible = 1;
    ASSERT_EQ(entries(browser().files), (std::vector<std::string>{"bad.nes", "good.nes"}));
    // "bad.nes" sorts first, which puts "good.nes" in row 1, at y 36.
    const int good = 29 + 1 + 6;
    gui2_event(GUI_EVENT_CLICK, at(30, good));
    EXPECT_STREQ(browser().filename.text, "good.nes");
    EXPECT_STREQ(browser().info1.text, "iNES ROM Image, Mapper 0");
    EXPECT_EQ(nes->rom, nullptr) << "a single press only shows the file";
    gui2_event(GUI_EVENT_RELEASE, at(30, good));

    // A damaged file: nothing loaded, the browser stays open with the name, one line says why.
    gui2_event(GUI_EVENT_DBLCLICK, at(30, 31));
    EXPECT_EQ(nes->rom, nullptr);
    EXPECT_EQ(browser().visible, 1);
    EXPECT_STREQ(browser().filename.text, "bad.nes");
    EXPECT_STRNE(gui2_message(), "");
    // The virtual menu press would close the menu, so it must not be made when the load fails.
    EXPECT_EQ(joykeys[config.guikeys[0]], 0);

    gui2_event(GUI_EVENT_DBLCLICK, at(30, good));
    ASSERT_NE(nes->rom, nullptr);
    EXPECT_STREQ(nes->rom->filename, "good.nes");
    EXPECT_EQ(browser().visible, 0);
    EXPECT_EQ(joykeys[config.guikeys[0]], 1) << "the virtual menu press returns to the game";
    EXPECT_STREQ(config.recent[0], (dir + "good.nes").c_str());
    // The loaded image outlives the window and is not released by TearDown. Other tests expect to
    // start with no image.
    unloadrom();
}

// Plays 200 frames straight for a reference picture, then plays again with four failing loads
// after frame 100. Equal final pictures show that the failures left the running game's state
// alone.
TEST(LoadRom, AFailedLoadKeepsTheGameRunning) {
    log_setstream(nullptr);
    vimbra_startup_headless();
    const std::string image = shared_path("roms/nes/2048.nes");
    // The header promises two 16 KB program banks and one 8 KB character bank, but only 100 bytes
    // follow the six given here.
    const std::string damaged = put_file("damaged.nes", "NES\x1A\x02\x01" + std::string(100, '\0'));
    const std::string unsupported = put_file("unsupported.nes", ines_image(1, 1, 0xEE));
    int frame = 0;  // Start is held on frames 20-24 of each run
    // The counter is held by reference and continues across calls. It must be reset to 0 for the
    // second run, so that Start is pressed on the same frames, 20 to 24, in both.
    auto frames = [&frame](int n) {
        for (int i = 0; i < n; i++, frame++) {
            joykeys[config.joypadkeys[0][3]] = frame >= 20 && frame < 25;
            ASSERT_EQ(nes_frame(), 0);
        }
    };
    // Copies the indices into a string, so later frames cannot change a picture already taken.
    auto picture = [] { return std::string(reinterpret_cast<const char *>(headless_frame_indices()), 256 * 240); };

    ASSERT_EQ(loadrom(image.c_str()), 0);
    frames(200);
    const std::string straight = picture();

    ASSERT_EQ(loadrom(image.c_str()), 0);
    frame = 0;
    frames(100);
    // Comparing addresses shows that the image was kept, not merely replaced by an equal one.
    const rom_t *running = nes->rom;
    for (const std::string &path : {std::string(), std::string(curdir) + "/missing.nes", damaged, unsupported}) {
        EXPECT_EQ(loadrom(path.c_str()), 1) << path;
        EXPECT_EQ(nes->rom, running) << path;
        EXPECT_EQ(rom, running) << path;
        EXPECT_STRNE(gui2_message(), "") << path;
    }
    // The message is from the last attempt, whose mapper number 0xEE is 238.
    EXPECT_NE(std::string(gui2_message()).find("mapper 238 not supported"), std::string::npos) << gui2_message();
    frames(100);
    EXPECT_EQ(picture(), straight) << "the same game continues as if nothing had been tried";
    vimbra_shutdown();
    gui2_setmessage(nullptr);
    log_setstream(stdout);
}
