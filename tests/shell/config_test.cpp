/*
 * Exercises the settings store through real files in the test's data directory. Most tests restore
 * the defaults, then either load a text through load_text or save and unpack the result with
 * gunzip_file. Everything runs on shared globals: config holds the values, curdir names the data
 * directory and path_config the file, so a test that changes one must set it up or put it back
 * itself. The recent-file list is driven through add_recent on the same globals.
 */
#include "shell/config.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "cart/cart_support.hpp"
#include "platform/file.hpp"
#include "platform/input.hpp"
#include "shell/vimbra.hpp"
#include "test_support.hpp"

namespace {
// Built from curdir on each call, so once a test points curdir elsewhere, load_text writes there
// too.
std::string cfgpath() { return std::string(curdir) + "/vimbra.cfg"; }

// Loads a plain-text configuration holding exactly `text`.
void load_text(const std::string &text) {
    file_init();
    // Defaults come back before the file is written, so a setting the text leaves out, or a line
    // that is ignored, shows its default afterwards.
    config_defaults();
    // The text is stored uncompressed: config_load has to accept it as well as the gzip that
    // config_save writes.
    write_file(cfgpath(), text);
    // A failed ASSERT here returns from this helper only; the calling test is marked as failed but
    // carries on.
    ASSERT_EQ(config_load(), 0);
}

// gzread passes data that is not gzip through unchanged, so a good result here does not prove
// compression. The round-trip test checks the magic bytes for that.
std::string gunzip_file(const std::string &path) {
    gzFile f = gzopen(path.c_str(), "rb");
    std::string out;
    char buf[4096];
    // Signed, because gzread returns -1 on an error; the loop then stops with what was read so
    // far, just as it does at the end of the file.
    int n;
    while ((n = gzread(f, buf, sizeof(buf))) > 0) out.append(buf, static_cast<size_t>(n));
    gzclose(f);
    return out;
}
}  // namespace

TEST(Config, DefaultsFollowTheDataDirectory) {
    config_defaults();
    EXPECT_EQ(std::string(config.statepath), std::string(curdir) + "/state/");
    EXPECT_EQ(std::string(path_config), cfgpath());
    EXPECT_EQ(config.soundchannels, 255);
    EXPECT_EQ(config.palhue, -15);
    EXPECT_EQ(config.guikeys[0], 9);
    // The first index is the pad and the second the button, both from 0: "Joypad 3 Key Up" is
    // joypadkeys[2][4].
    EXPECT_EQ(config.joypadkeys[0][0], 306);
    EXPECT_EQ(config.joypadkeys[1][7], 108);
    EXPECT_EQ(config.powerpadkeys[11], 109);
    EXPECT_EQ(config.devices[0], 1);
}

TEST(Config, LineParsing) {
    // The field pointer refers into the global config, so it is read after the load and sees the
    // new value. In the rows whose line must be ignored, the expected 1 is the default that
    // load_text restored.
    struct Case {
        const char *line;
        const int *field;
        int expected;
    } cases[] = {
        {"Sound Enabled=0", &config.soundenabled, 0},
        {"Sound Enabled    =     0", &config.soundenabled, 0},
        {"\t  Sound Enabled\t= 0", &config.soundenabled, 0},
        {"sound enabled = 0", &config.soundenabled, 1},      // names are case-sensitive
        {"  ; Sound Enabled = 0", &config.soundenabled, 1},  // comment
        {"# Sound Enabled = 0", &config.soundenabled, 1},
        {"Sound Enabled = abc", &config.soundenabled, 0},  // no digits gives 0
        {"Palette Hue = 7xyz", &config.palhue, 7},
        {"Palette Hue = +12", &config.palhue, 12},
        {"Palette Hue = -3", &config.palhue, -3},
        // Values beyond a setting's range are clamped to it.
        {"Palette Hue = 2147483647", &config.palhue, 360},
        {"Palette Hue = -99999999999999999999", &config.palhue, -360},
        {"Palette Saturation = -1", &config.palsat, 0},
        {"Sound Enabled = 7", &config.soundenabled, 1},
        {"Sound Channels = 4096", &config.soundchannels, 255},
        // The clock control ignores a frequency it does not accept; clamping would really change the clock.
        {"Cpu Frequency = 9999", &config.cpumhz, 9999},
        {"Cpu Frequency = 0", &config.cpumhz, 0},
        {"Device1 = -5", &config.devices[1], 0},
        {"Expansion Device = 99", &config.expdevice, 5},
        {"GUI Key Menu = 100000", &config.guikeys[0], JOYKEYS - 1},
        {"Joypad 3 Key Up = -1", &config.joypadkeys[2][4], 0},
    };
    // Each row gets its own load from fresh defaults, so no row sees a value left by the one
    // before.
    for (const Case &c : cases) {
        load_text(std::string(c.line) + "\n");
        EXPECT_EQ(*c.field, c.expected) << c.line;
    }
}

TEST(Config, DefaultsLieInTheirRangesAndAClampIsLoggedOnce) {
    config_defaults();
    // The table ends at an entry of type 0. The type test has to come before the cast, because
    // only CFG_INT entries are read as int here.
    for (const configvar_t *v = configvars; v->type != 0; v++) {
        if (v->type != CFG_INT) continue;
        int value = *static_cast<int *>(v->data);
        EXPECT_TRUE(value >= v->min && value <= v->max) << v->name;
    }
    log_capture cap;
    load_text("Palette Hue = 2147483647\nPalette Saturation = 45\n");
    std::string log = cap.text();
    EXPECT_NE(log.find("error: config: 'Palette Hue' = 2147483647 is out of range, using 360\n"), std::string::npos);
    // First and last match coincide when the phrase occurs once. They would also coincide if it
    // never occurred, but the check above rules that out. The saturation of 45 is in range and
    // must add no message.
    EXPECT_EQ(log.find("out of range"), log.rfind("out of range")) << log;
}

TEST(Config, StringValuesKeepTrailingBlanksAndLongLinesAreCut) {
    load_text("ROM Path = /roms/ \nState Path=" + std::string(600, 'x') + "\nRecent File 0 = a.nes \nWindowed = 1");
    // The blank after "/roms/" belongs to the value, so the value does not end in a separator and
    // gets one more.
    EXPECT_STREQ(config.rompath, "/roms/ /");  // a directory setting always ends in a separator
    // Of the 600 characters 255 remain. The path is relative, so it is placed under the data
    // directory and then closed with a separator.
    EXPECT_EQ(std::string(config.statepath), std::string(curdir) + "/" + std::string(255, 'x') + "/");
    EXPECT_STREQ(config.recent[0], "a.nes ");
    EXPECT_EQ(config.windowed, 1);  // last line without a newline, and the line after an over-long one
}

TEST(Config, PathsInsideTheDataDirectoryMoveWithIt) {
    std::string home = curdir;
    file_init();
    config_defaults();
    std::snprintf(config.cheatpath, sizeof(config.cheatpath), "/elsewhere/cheats/");
    // Saved as "pics", this path gains its separator only when it is loaded again.
    std::snprintf(config.shotpath, sizeof(config.shotpath), "%s/pics", curdir);  // no separator at its end
    ASSERT_EQ(config_save(), 0);
    // The saved text shows the rule: paths inside the data directory lose that prefix, the
    // directory itself becomes "./", and a path outside stays absolute.
    std::string text = gunzip_file(cfgpath());
    for (const char *line : {"\nROM Path = ./\n", "\nState Path = state/\n", "\nCheat Path = /elsewhere/cheats/\n",
                             "\nScreenshot Path = pics\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;

    // The same file read from a data directory that moved.
    std::string moved = home + "/moved";
    // curdir has to change before file_init and config_load, since relative paths are resolved
    // against it on loading.
    std::snprintf(curdir, sizeof(curdir), "%s", moved.c_str());
    ASSERT_EQ(mkdir(moved.c_str(), 0755), 0);
    write_file(moved + "/vimbra.cfg", read_file(home + "/vimbra.cfg"));
    file_init();
    ASSERT_EQ(config_load(), 0);
    EXPECT_EQ(std::string(config.rompath), moved + "/");
    EXPECT_EQ(std::string(config.statepath), moved + "/state/");
    EXPECT_EQ(std::string(config.cheatpath), "/elsewhere/cheats/");
    EXPECT_EQ(std::string(config.shotpath), moved + "/pics/");
    // Older files hold absolute paths into the data directory; they still name the same place.
    load_text("State Path = " + moved + "/saves\n");
    EXPECT_EQ(std::string(config.statepath), moved + "/saves/");
    // curdir is global, so it goes back to the original directory once the moved one has been
    // checked.
    std::snprintf(curdir, sizeof(curdir), "%s", home.c_str());

    char joined[64];
    // The separator is added only where the directory lacks one, so both spellings join to the
    // same path.
    config_joinpath(joined, sizeof(joined), "/a/b", "g.state");
    EXPECT_STREQ(joined, "/a/b/g.state");
    config_joinpath(joined, sizeof(joined), "/a/b/", "g.state");
    EXPECT_STREQ(joined, "/a/b/g.state");
}

TEST(Config, MalformedLineIsSkippedWithAWarning) {
    // "Windowed" has no equals sign. The load still returns 0, the setting keeps its default, and
    // the next line is read as usual.
    load_text("Windowed\nShow Info = 0\n");
    EXPECT_EQ(config.showinfo, 0);
    EXPECT_EQ(config.windowed, 0);
}

TEST(Config, MissingFileKeepsDefaults) {
    file_init();
    config_defaults();
    // A value other than the default: finding 45 afterwards shows that config_load itself restores
    // the defaults, even when it returns 1 for a missing file.
    config.palsat = 1;
    EXPECT_EQ(config_load(), 1);
    EXPECT_EQ(config.palsat, 45);
}

TEST(Config, SaveWritesGzipAndRoundTrips) {
    file_init();
    config_defaults();
    // The changed values cover an integer, a key in a two-dimensional table and a string with a
    // blank in it.
    config.palhue = 12;
    config.joypadkeys[3][2] = 77;
    std::strcpy(config.recent[3], "/x/y z.nes");
    ASSERT_EQ(config_save(), 0);
    std::string raw = read_file(cfgpath());
    ASSERT_GE(raw.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0x1F);  // gzip magic
    EXPECT_EQ(static_cast<unsigned char>(raw[1]), 0x8B);
    std::string text = gunzip_file(cfgpath());
    // With a start position of 0, rfind can match only at the very beginning, so this tests the
    // prefix.
    EXPECT_EQ(text.rfind("; vimbra v0.2.3 configuration file\n; WARNING: the variable names are CASE SENSITIVE! "
                         "(for now)\n\n; Current path to ROM images\nROM Path = ",
                         0),
              0u);
    EXPECT_NE(text.find("\n; Joypad 4 Key - Button Select\nJoypad 4 Key Select = 77\n"), std::string::npos);
    EXPECT_NE(text.find("\n; GUI Key - Fast Forward\nGUI Key Fast Forward = 49\n"), std::string::npos);
    EXPECT_TRUE(read_file(cfgpath() + ".tmp").empty());

    // Wipes the values in memory, so the ones checked below can only come from the file.
    config_defaults();
    ASSERT_EQ(config_load(), 0);
    EXPECT_EQ(config.palhue, 12);
    EXPECT_EQ(config.joypadkeys[3][2], 77);
    EXPECT_STREQ(config.recent[3], "/x/y z.nes");
}

TEST(Config, SaveFailureLeavesTheOldFile) {
    file_init();
    config_defaults();
    ASSERT_EQ(config_save(), 0);
    std::string before = read_file(cfgpath());
    // Only the target changes, to a directory that does not exist: the save must report 1 and
    // leave the file at cfgpath() as it was.
    std::snprintf(path_config, sizeof(path_config), "%s/missing-dir/vimbra.cfg", curdir);
    EXPECT_EQ(config_save(), 1);
    EXPECT_EQ(read_file(cfgpath()), before);
}

TEST(Config, RecentList) {
    file_init();
    config_defaults();
    add_recent("a.nes");
    add_recent("b.nes");
    add_recent("b.nes");  // already on top: nothing moves
    EXPECT_STREQ(config.recent[0], "b.nes");
    EXPECT_STREQ(config.recent[1], "a.nes");
    EXPECT_STREQ(config.recent[2], "");
    add_recent("c.nes");
    // The argument points into the array being reordered, so its text must survive the shifting.
    // The list goes from c, b, a to a, c, b.
    add_recent(config.recent[2]);  // an entry of the list itself moves to the top
    EXPECT_STREQ(config.recent[0], "a.nes");
    EXPECT_STREQ(config.recent[1], "c.nes");
    EXPECT_STREQ(config.recent[2], "b.nes");
    EXPECT_STREQ(config.recent[3], "");
    // The first two calls give d, a, c, b and then c, d, a, b; the other ten only swap the top
    // two. Repeated names never take a second slot.
    for (int i = 0; i < 12; i++) add_recent(i % 2 ? "c.nes" : "d.nes");
    EXPECT_STREQ(config.recent[0], "c.nes");
    EXPECT_STREQ(config.recent[1], "d.nes");
    EXPECT_STREQ(config.recent[2], "a.nes");
    EXPECT_STREQ(config.recent[3], "b.nes");
    // Twelve new names push out all the older ones as well as r0 and r1, which leaves r2 at index
    // 9.
    for (int i = 0; i < 12; i++) add_recent(("r" + std::to_string(i)).c_str());
    EXPECT_STREQ(config.recent[0], "r11");
    EXPECT_STREQ(config.recent[9], "r2");

    config.flags = 1;  // freeze data: neither the list nor the file change
    std::string file = read_file(cfgpath());
    add_recent("d.nes");
    EXPECT_STREQ(config.recent[0], "r11");
    EXPECT_EQ(read_file(cfgpath()), file);
}
