#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "platform/file.hpp"
#include "shell/config.hpp"
#include "shell/vimbra.hpp"
#include "test_support.hpp"

namespace {
std::string cfgpath() { return std::string(curdir) + "/vimbra.cfg"; }

// Loads a plain-text configuration holding exactly `text`.
void load_text(const std::string &text) {
    file_init();
    config_defaults();
    write_file(cfgpath(), text);
    ASSERT_EQ(config_load(), 0);
}

std::string gunzip_file(const std::string &path) {
    gzFile f = gzopen(path.c_str(), "rb");
    std::string out;
    char buf[4096];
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
    EXPECT_EQ(config.joypadkeys[0][0], 306);
    EXPECT_EQ(config.joypadkeys[1][7], 108);
    EXPECT_EQ(config.powerpadkeys[11], 109);
    EXPECT_EQ(config.devices[0], 1);
}

TEST(Config, LineParsing) {
    struct Case {
        const char *line;
        int expected;
    } cases[] = {
        {"Sound Enabled=0", 0},
        {"Sound Enabled    =     0", 0},
        {"\t  Sound Enabled\t= 0", 0},
        {"sound enabled = 0", 1},       // names are case-sensitive
        {"  ; Sound Enabled = 0", 1},   // comment
        {"# Sound Enabled = 0", 1},
        {"Sound Enabled = abc", 0},     // no digits gives 0
        {"Sound Enabled = 7xyz", 7},
        {"Sound Enabled = +12", 12},
        {"Sound Enabled = -3", -3},
        {"Sound Enabled = 99999999999999999999", 2147483647},
        {"Sound Enabled = -99999999999999999999", -2147483647 - 1},
    };
    for (const Case &c : cases) {
        load_text(std::string(c.line) + "\n");
        EXPECT_EQ(config.soundenabled, c.expected) << c.line;
    }
}

TEST(Config, StringValuesKeepTrailingBlanksAndLongLinesAreCut) {
    load_text("ROM Path = /roms/ \nState Path=" + std::string(600, 'x') + "\nWindowed = 1");
    EXPECT_STREQ(config.rompath, "/roms/ ");
    EXPECT_EQ(std::strlen(config.statepath), 255u);
    EXPECT_EQ(config.windowed, 1);  // last line without a newline, and the line after an over-long one
}

TEST(Config, MalformedLineIsSkippedWithAWarning) {
    load_text("Windowed\nShow Info = 0\n");
    EXPECT_EQ(config.showinfo, 0);
    EXPECT_EQ(config.windowed, 0);
}

TEST(Config, MissingFileKeepsDefaults) {
    file_init();
    config_defaults();
    config.palsat = 1;
    EXPECT_EQ(config_load(), 1);
    EXPECT_EQ(config.palsat, 45);
}

TEST(Config, SaveWritesGzipAndRoundTrips) {
    file_init();
    config_defaults();
    config.palhue = 12;
    config.joypadkeys[3][2] = 77;
    std::strcpy(config.recent[3], "/x/y z.nes");
    ASSERT_EQ(config_save(), 0);
    std::string raw = read_file(cfgpath());
    ASSERT_GE(raw.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0x1F);  // gzip magic
    EXPECT_EQ(static_cast<unsigned char>(raw[1]), 0x8B);
    std::string text = gunzip_file(cfgpath());
    EXPECT_EQ(text.rfind("; vimbra v0.2.3 configuration file\n; WARNING: the variable names are CASE SENSITIVE! "
                         "(for now)\n\n; Current path to ROM images\nROM Path = ",
                         0),
              0u);
    EXPECT_NE(text.find("\n; Joypad 4 Key - Button Select\nJoypad 4 Key Select = 77\n"), std::string::npos);
    EXPECT_NE(text.find("\n; GUI Key - Fast Forward\nGUI Key Fast Forward = 49\n"), std::string::npos);
    EXPECT_TRUE(read_file(cfgpath() + ".tmp").empty());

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
    std::snprintf(path_config, sizeof(path_config), "%s/missing-dir/vimbra.cfg", curdir);
    EXPECT_EQ(config_save(), 1);
    EXPECT_EQ(read_file(cfgpath()), before);
}

TEST(Config, RecentList) {
    file_init();
    config_defaults();
    add_recent("a.nes");
    add_recent("b.nes");
    add_recent("b.nes");
    EXPECT_STREQ(config.recent[0], "b.nes");
    EXPECT_STREQ(config.recent[1], "b.nes");
    EXPECT_STREQ(config.recent[2], "a.nes");
    add_recent(config.recent[2]);  // an entry of the list itself
    EXPECT_STREQ(config.recent[0], "a.nes");
    EXPECT_STREQ(config.recent[3], "a.nes");
    for (int i = 0; i < 12; i++) add_recent("c.nes");
    EXPECT_STREQ(config.recent[9], "c.nes");

    config.flags = 1;  // freeze data: neither the list nor the file change
    std::string file = read_file(cfgpath());
    add_recent("d.nes");
    EXPECT_STREQ(config.recent[0], "c.nes");
    EXPECT_EQ(read_file(cfgpath()), file);
}
