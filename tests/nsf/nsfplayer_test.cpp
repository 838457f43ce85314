// The NSF loader and player board with tiny generated tunes and a stand-in player program: memory layout,
// bank switching, the register interface, the joypad and the play-call rule.
#include "nsf/nsfplayer.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cart/cart_support.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/nes.hpp"
#include "platform/file.hpp"
#include "platform/input.hpp"
#include "shell/config.hpp"
#include "shell/vimbra.hpp"
#include "sound/expansion.hpp"
#include "state/state.hpp"
#include "test_support.hpp"

namespace {

struct tune_t {
    u16 load = 0x8000, init = 0x8000, play = 0x8001;
    int songs = 1;
    std::vector<u8> data;
    u8 banks[8] = {};
    u8 chips = 0;
};

std::string nsf_image(const tune_t &t) {
    std::string img(128, '\0');
    std::memcpy(img.data(), "NESM\x1A\x01", 6);
    img[6] = static_cast<char>(t.songs);
    img[7] = 1;
    const u16 words[3] = {t.load, t.init, t.play};
    for (int i = 0; i < 3; i++) {
        img[8 + 2 * i] = static_cast<char>(words[i] & 0xFF);
        img[9 + 2 * i] = static_cast<char>(words[i] >> 8);
    }
    std::memcpy(img.data() + 0x0E, "generated", 9);
    std::memcpy(img.data() + 0x70, t.banks, 8);
    img[0x7B] = static_cast<char>(t.chips);
    img.append(t.data.begin(), t.data.end());
    return img;
}

// Stand-in player: routines return to $3100, which jumps to the idle loop at $3103 (or, `marks_return`, reads
// $3100 and runs on into it); NMI and IRQ only return; reset takes the command at $3004 (the player is ready)
// and idles.
void standin_bios(bool marks_return = false) {
    std::memset(nsfbios_rom, 0, sizeof(nsfbios_rom));
    const u8 code[] = {0x4C, 0x03, 0x31, 0x4C, 0x03, 0x31, 0x40, 0xAD, 0x04, 0x30, 0x4C, 0x03, 0x31};
    std::memcpy(nsfbios_rom + 0x100, code, sizeof(code));
    if (marks_return) {
        nsfbios_rom[0x100] = 0x2C;  // BIT $3100
        nsfbios_rom[0x101] = 0x00;
    }
    const u8 vectors[] = {0x06, 0x31, 0x07, 0x31, 0x06, 0x31};
    std::memcpy(nsfbios_rom + 0xFFA, vectors, sizeof(vectors));
}

struct Nsf : ::testing::Test {
    rom_t *rom = nullptr;
    void SetUp() override {
        test_fresh_home();
        config_defaults();
        config.soundenabled = 0;
        standin_bios();
        std::memset(joykeys, 0, sizeof(joykeys));
    }
    void TearDown() override {
        if (rom) detach(rom);
        std::memset(joykeys, 0, sizeof(joykeys));
    }
    rom_t *load(const tune_t &t) {
        rom = attach(put_file("tune.nsf", nsf_image(t)));
        return rom;
    }
    // One joypad-1 button (slot 0 A ... 7 Right) down for one line call, then up.
    void tap(int slot) {
        const int key = config.joypadkeys[0][slot];
        joykeys[key] = 1;
        nsf_line(0, 341);
        joykeys[key] = 0;
        nsf_line(1, 341);
    }
    void tap_frame(int slot) {
        const int key = config.joypadkeys[0][slot];
        joykeys[key] = 1;
        ASSERT_EQ(nes_frame(), 0);
        joykeys[key] = 0;
    }
};

std::vector<u8> counting(size_t size) {
    std::vector<u8> d(size);
    for (size_t i = 0; i < size; i++) d[i] = static_cast<u8>(i * 7 + (i >> 12));
    return d;
}

TEST_F(Nsf, HeaderEdgeCasesAreRefusedCleanly) {
    tune_t t;
    t.data = {0x60, 0x60};
    std::string good = nsf_image(t);
    {
        log_capture cap;
        EXPECT_EQ(rom_load(put_file("short.nsf", good.substr(0, 60)).c_str()), nullptr);
        EXPECT_NE(cap.text().find("read 60 bytes of header\n"), std::string::npos) << cap.text();
    }
    std::string none = good;
    none[6] = 0;
    EXPECT_EQ(rom_load(put_file("none.nsf", none).c_str()), nullptr);
    std::string most = good;
    most[6] = static_cast<char>(255);
    rom_t *r = rom_load(put_file("most.nsf", most).c_str());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mapper, NSF_MAPPER);
    EXPECT_STREQ(r->name, "generated");
    rom_unload(r);
    // Past 256 banks of 4 KB no bank number reaches: the rest is counted and dropped.
    t.data.assign(1024 * 1024 + 5000, 0xEA);
    log_capture cap;
    r = rom_load(put_file("huge.nsf", nsf_image(t)).c_str());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->prgsize, 1024u * 1024);
    EXPECT_NE(cap.text().find("read 1048576 (of 1053576) bytes prg data\n"), std::string::npos) << cap.text();
    rom_unload(r);
}

TEST_F(Nsf, FlatImageKeepsOnlyWhatFitsBetween6000AndFFFF) {
    struct layout_case_t {
        const char *name;
        u16 load;
        size_t size;
        u16 address;  // where data byte `index` must be seen
        size_t index;
    };
    const layout_case_t cases[] = {
        {"40 KB at $8000 is cut at $FFFF", 0x8000, 40 * 1024, 0xFFF9, 0x7FF9},
        {"load below $6000 drops the bytes under it", 0x5000, 8 * 1024, 0x6000, 0x1000},
        {"work RAM load", 0x6000, 4096, 0x6FFF, 0xFFF},
    };
    for (const layout_case_t &c : cases) {
        tune_t t;
        t.load = c.load;
        t.data = counting(c.size);
        ASSERT_NE(load(t), nullptr) << c.name;
        EXPECT_EQ(dead6502_read(c.address), t.data[c.index]) << c.name;
        EXPECT_EQ(rom->sramsize, 44u * 1024) << c.name;
        for (u32 o = 0xA000; o < rom->sramsize; o++) ASSERT_EQ(rom->sram[o], 0) << c.name << " " << o;
        // The CPU vectors come from the player.
        EXPECT_EQ(dead6502_read(0xFFFC), nsfbios_rom[0xFFC]) << c.name;
        EXPECT_EQ(dead6502_read(0xFFFF), nsfbios_rom[0xFFF]) << c.name;
        detach(rom);
        rom = nullptr;
    }
}

// The header names the chips: they are attached, and their registers in $8000-$FFFF reach them instead of
// overwriting the tune's data there.
TEST_F(Nsf, ChipsNamedByTheHeaderAreAttachedAndHearTheirRegisters) {
    tune_t t;
    t.data = counting(0x8000);
    t.chips = EXP_VRC6 | EXP_FME7;
    ASSERT_NE(load(t), nullptr);
    EXPECT_EQ(expsound_attached(), EXP_VRC6 | EXP_FME7);
    const u8 before = dead6502_read(0x9000);
    EXPECT_EQ(expsound_get(2000), 0);
    dead6502_write(0x9000, 0x0F);  // pulse 1: constant volume 15
    dead6502_write(0x9001, 0x40);
    dead6502_write(0x9002, 0x80);  // enabled
    i32 lo = 0, hi = 0;
    for (int i = 0; i < 200; i++) {
        const i32 v = expsound_get(112);
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    EXPECT_GT(hi - lo, 1000) << "the pulse does not sound";
    EXPECT_EQ(dead6502_read(0x9000), before);
    detach(rom);
    rom = nullptr;
    EXPECT_EQ(expsound_attached(), 0);
}

TEST_F(Nsf, BankSwitchedLoadAndBankWrites) {
    tune_t t;
    t.load = 0x8800;
    t.data = counting(3 * 4096 - 0x800);  // three banks, the first one from $800
    for (int i = 0; i < 8; i++) t.banks[i] = static_cast<u8>(i % 3);
    ASSERT_NE(load(t), nullptr);
    EXPECT_EQ(rom->sram[0x2800], t.data[0]);
    EXPECT_EQ(dead6502_read(0x8800), t.data[0]);
    EXPECT_EQ(dead6502_read(0x9000), t.data[0x800]);
    // The windows are ROM.
    dead6502_write(0x8800, static_cast<u8>(~t.data[0]));
    EXPECT_EQ(dead6502_read(0x8800), t.data[0]);

    dead6502_write(0x5FF8, 1);
    EXPECT_EQ(dead6502_read(0x8000), t.data[0x800]);
    dead6502_write(0x5FF0, 2);
    EXPECT_EQ(dead6502_read(0x8000), t.data[0x1800]);
    dead6502_write(0x5FFF, 1);
    EXPECT_EQ(dead6502_read(0xF000), t.data[0x800]);
    EXPECT_EQ(dead6502_read(0xFFFA), nsfbios_rom[0xFFA]);
    // A bank past the data folds back into it, said once.
    log_capture cap;
    dead6502_write(0x5FF8, 7);
    dead6502_write(0x5FF9, 200);
    EXPECT_EQ(dead6502_read(0x8000), t.data[0x800]);                   // 7 mod 3
    EXPECT_EQ(dead6502_read(0x9000), t.data[0x1800 - 0x800 + 0x800]);  // 200 mod 3 = 2
    std::string log = cap.text();
    EXPECT_NE(log.find("nsf: bank 7 lies beyond the 3 banks of data"), std::string::npos) << log;
    EXPECT_EQ(log.find("bank 200"), std::string::npos) << log;
}

TEST_F(Nsf, RegisterInterface) {
    tune_t t;
    t.init = 0x8123;
    t.play = 0x8456;
    t.data = {0x60};
    ASSERT_NE(load(t), nullptr);
    EXPECT_EQ(dead6502_read(0x3004), 1);
    EXPECT_EQ(dead6502_read(0x3004), 0);
    EXPECT_EQ(dead6502_read(0x3000), 0x23);
    EXPECT_EQ(dead6502_read(0x3001), 0x81);
    EXPECT_EQ(dead6502_read(0x3002), 0x56);
    EXPECT_EQ(dead6502_read(0x3003), 0x84);
    EXPECT_EQ(dead6502_read(0x3005), 0);
    EXPECT_EQ(dead6502_read(0x3090), 'g');  // the title window
    EXPECT_EQ(dead6502_read(0x3100), nsfbios_rom[0x100]);
    {
        log_capture cap;
        EXPECT_EQ(dead6502_read(0x3050), 0);
        dead6502_write(0x3004, 5);
        dead6502_write(0x3010, 7);
        dead6502_write(0x3012, 0x34);
        std::string log = cap.text();
        EXPECT_NE(log.find("bios reading regs at $3050\n"), std::string::npos) << log;
        EXPECT_NE(log.find("writing bios cmd = $05\n"), std::string::npos) << log;
        EXPECT_NE(log.find("writing song reg = $07\n"), std::string::npos) << log;
        EXPECT_NE(log.find("writing reg $12 = $34\n"), std::string::npos) << log;
    }
    EXPECT_EQ(dead6502_read(0x3004), 5);
    EXPECT_EQ(dead6502_read(0x3010), 7);

    // $3080 clears both RAMs and quiets the sound unit.
    std::memset(nes->ram, 0x55, sizeof(nes->ram));
    std::memset(rom->sram, 0x55, 0x2000);
    dead6502_write(0x4002, 0x99);
    EXPECT_EQ(dead6502_read(0x3080), 0);
    for (u8 b : nes->ram) ASSERT_EQ(b, 0);
    for (u32 i = 0; i < 0x2000; i++) ASSERT_EQ(rom->sram[i], 0);
    EXPECT_EQ(nes->apuregs[0x02], 0);
    EXPECT_EQ(nes->apuregs[0x10], 0x10);
    EXPECT_EQ(nes->apuregs[0x15], 0x0F);
}

TEST_F(Nsf, JoypadChoosesStartsAndStops) {
    tune_t t;
    t.songs = 3;
    t.init = 0x8010;
    t.data = {0x60};
    ASSERT_NE(load(t), nullptr);
    ASSERT_EQ(nes_frame(), 0);  // the player sets up and takes its command
    tap(6);                     // Left at the first song
    EXPECT_EQ(nsf_status().currentsong, 0);
    for (int expect : {1, 2, 2}) {
        tap(7);
        EXPECT_EQ(nsf_status().currentsong, expect);
    }
    EXPECT_EQ(dead6502_read(0x3007), 2);
    tap(6);
    dead6502data_t *cpu = dead6502_getdata();
    const u8 s = cpu->s;
    tap(0);
    EXPECT_EQ(nsf_status().playing, 1);
    EXPECT_EQ(cpu->pc, 0x8010);
    EXPECT_EQ(cpu->a, 1);
    EXPECT_EQ(cpu->x, 0);
    EXPECT_EQ(cpu->s, static_cast<u8>(s - 2));
    EXPECT_EQ(nes->ram[0x100 + s], 0x30);
    EXPECT_EQ(nes->ram[0x100 + s - 1], 0xFF);
    tap(1);
    EXPECT_EQ(nsf_status().playing, 0);
}

// play: INC $10, then about 45000 cycles (a frame and a half), RTS.
const std::vector<u8> slow_tune = {0x60, 0xE6, 0x10, 0xA0, 0x23, 0xA2, 0x00, 0xCA, 0xD0, 0xFD, 0x88, 0xD0, 0xF8, 0x60};
// play: INC $10, RTS.
const std::vector<u8> quick_tune = {0x60, 0xE6, 0x10, 0x60};

TEST_F(Nsf, PlayIsCalledOnlyOnceThePreviousCallReturned) {
    struct play_case_t {
        const char *name;
        const std::vector<u8> *data;
        int minplays, maxplays;
        bool marks_return;  // a player fetched straight from its image, which reads $3100 itself
    };
    const play_case_t cases[] = {
        {"a quick play routine runs every frame", &quick_tune, 61, 61, false},
        {"a quick play routine, player fetched straight", &quick_tune, 61, 61, true},
        // After the one above: the next image's reset leaves no direct fetches at $3000-$3FFF behind.
        {"a slow one skips the frames it overruns", &slow_tune, 25, 35, false},
        {"a slow one, player fetched straight", &slow_tune, 25, 35, true},
    };
    for (const play_case_t &c : cases) {
        standin_bios(c.marks_return);
        tune_t t;
        t.data = *c.data;
        ASSERT_NE(load(t), nullptr) << c.name;
        EXPECT_EQ(dead6502_getdata()->opreadpages[3], c.marks_return ? nsfbios_rom : nullptr) << c.name;
        ASSERT_EQ(nes_frame(), 0);
        const u8 base = dead6502_getdata()->s;
        tap_frame(0);
        u8 lowest = base;
        for (int f = 0; f < 60; f++) {
            ASSERT_EQ(nes_frame(), 0);
            const u8 s = dead6502_getdata()->s;
            if (s < lowest) lowest = s;
        }
        // Entered from the idle loop with its return address only: the stack never grows frame by frame.
        EXPECT_GE(static_cast<int>(lowest), base - 2) << c.name;
        EXPECT_GE(static_cast<int>(nes->ram[0x10]), c.minplays) << c.name;
        EXPECT_LE(static_cast<int>(nes->ram[0x10]), c.maxplays) << c.name;
        EXPECT_EQ(dead6502_read(0x3009), 1) << c.name;  // 61 frames played: one second
        detach(rom);
        rom = nullptr;
    }
}

TEST_F(Nsf, ASongStartsOnlyOnceThePlayerIsReady) {
    tune_t t;
    t.data = quick_tune;
    const int a = config.joypadkeys[0][0];
    // Held while the file is opened: not a press.
    joykeys[a] = 1;
    ASSERT_NE(load(t), nullptr);
    nsf_line(0, 341);
    EXPECT_EQ(nsf_status().playing, 0);
    joykeys[a] = 0;
    nsf_line(0, 341);
    // Pressed before the player took its command: the song waits for it.
    tap(0);
    EXPECT_EQ(nsf_status().playing, 0);
    EXPECT_EQ(dead6502_read(0x3004), 1);
    nsf_line(0, 341);
    EXPECT_EQ(nsf_status().playing, 1);
    EXPECT_EQ(dead6502_getdata()->pc, t.init);
}

TEST_F(Nsf, MachineStateIsRefusedWhileATunePlays) {
    tune_t t;
    t.data = quick_tune;
    ASSERT_NE(load(t), nullptr);
    tap_frame(0);
    std::string path = std::string(curdir) + "/tune.state";
    int h = file_open(path.c_str(), "uwb");
    ASSERT_GE(h, 0);
    log_capture cap;
    EXPECT_NE(nes_savestate(h), 0);
    file_close(h);
    EXPECT_NE(cap.text().find("states of nsf music are not supported"), std::string::npos) << cap.text();
    EXPECT_EQ(read_file(path).size(), 0u);
}

}  // namespace
