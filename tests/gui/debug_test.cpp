// The debug windows on a tiny program: tracer lines and steps (across the end of a frame), ROM information,
// memory viewer rows of its three sources read without side effects, and the tile views.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "gui/gui2.hpp"
#include "gui/gui2_draw.hpp"
#include "gui/menubar.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "platform/input.hpp"
#include "ppu/event.hpp"
#include "ppu/ppu.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"
#include "shell/vimbra.hpp"
#include "sound/apu.hpp"
#include "test_support.hpp"

namespace {
u32 at(int x, int y) { return static_cast<u32>(x) | static_cast<u32>(y) << 8 | 1u << 16; }

void mapall(int) {
    mem_setprg16(8, 0);
    mem_setprg16(12, 0);
}
const mapper_t flatboard = {0, mapall, nullptr, nullptr, nullptr};

struct Debug : testing::Test {
    std::vector<u8> prg = std::vector<u8>(16384, 0xEA);
    rom_t rom{};
    std::vector<u8> screen = std::vector<u8>(264 * 240, 0);
    void SetUp() override {
        log_setstream(nullptr);
        config_defaults();
        std::memset(joykeys, 0, sizeof(joykeys));
        gui2_init();
        ASSERT_NE(root, nullptr);
        // Reset: LDA #$80; STA $2000 (NMI on); LDX #$05; loop: JMP loop. NMI: INC $10; RTI.
        poke(0xC020, {0xA9, 0x80, 0x8D, 0x00, 0x20, 0xA2, 0x05, 0x4C, 0x27, 0xC0});
        poke(0xC100, {0xE6, 0x10, 0x40});
        poke(0xFFFA, {0x00, 0xC1, 0x20, 0xC0, 0x00, 0xC1});
        attach_prg(rom, prg, &flatboard);
        ppu_setmirroring(MIRROR_HORIZONTAL);
    }
    void TearDown() override {
        gui2_kill();
        gui_draw_setscreen(nesscr, NESSCR_PITCH);
        nes->rom = nullptr;
        nes->mapper = nullptr;
        // Nothing of this machine (its pages point into the test's memory) outlives the test.
        nes_init();
        log_setstream(stdout);
    }
    void poke(u16 addr, std::initializer_list<u8> bytes) {
        u32 a = addr & 0x3FFF;
        for (u8 b : bytes) prg[a++] = b;
    }
    void tap(int x, int y) {
        gui2_event(GUI_EVENT_CLICK, at(x, y));
        gui2_event(GUI_EVENT_RELEASE, at(x, y));
    }
    void draw() { gui2_draw(screen.data(), 264); }
    u8 px(int x, int y) const { return screen[y * 264 + x]; }
    std::string line(const tracer_t &t, int i) const { return t.lines[i].text; }
};
}  // namespace

TEST_F(Debug, TracerListsTheProgramAndSteps) {
    tracer_t &t = root->tracer;
    click_tracer();
    EXPECT_EQ(t.visible, 1);
    EXPECT_EQ(t.start, 0xC020 - 29);
    ASSERT_EQ(t.disasm.count, TRACER_ROWS);
    EXPECT_STREQ(t.disasm.entries[0], "$C003: NOP");
    EXPECT_EQ(t.disasm.selected, -1) << "the program counter lies past the 29 lines";
    EXPECT_EQ(line(t, 0), "CPU Registers");
    EXPECT_EQ(line(t, 4), " PC $C020");

    tap(140, 185);  // "Step": LDA #$80
    EXPECT_EQ(nes->cpu.pc, 0xC022);
    EXPECT_EQ(t.start, 0xC022 - 20);
    EXPECT_STREQ(t.disasm.entries[18], "$C020: LDA #$80");
    EXPECT_STREQ(t.disasm.entries[19], "$C022: STA $2000");
    EXPECT_STREQ(t.disasm.entries[20], "$C025: LDX #$05");
    EXPECT_STREQ(t.disasm.entries[21], "$C027: JMP $C027");
    EXPECT_EQ(t.disasm.selected, 19);
    EXPECT_EQ(line(t, 1).substr(0, 10), " A $80   S");
    EXPECT_EQ(line(t, 6), "PPU Registers");
    tap(140, 185);
    EXPECT_EQ(line(t, 7), " Control 0   $80");

    // Scrolling: a page forward from 65500 stops at 65512; back below 0 stays at 0.
    t.start = 65500;
    gui2_event(GUI_EVENT_CLICK, at(9 + 124 - 4, 33 + 176 - 20));  // page zone below the thumb
    EXPECT_EQ(t.start, 65512);
    t.start = 10;
    gui2_event(GUI_EVENT_CLICK, at(9 + 124 - 4, 35));  // the up arrow: 4 bytes back
    EXPECT_EQ(t.start, 6);
    EXPECT_STREQ(t.disasm.entries[0], "$0006: BRK");
}

// Single steps carry on into the next frames: vertical blank and the NMI keep coming.
TEST_F(Debug, StepsCrossTheEndOfAFrame) {
    tracer_t &t = root->tracer;
    click_tracer();
    const i32 frames = ppuframes;
    while (ppuframes < frames + 3) ASSERT_EQ(tracer_step(&t, TRACER_STEPLINE), 0);
    EXPECT_GE(nes->ram[0x10], 2) << "an NMI in every frame after the first";
    EXPECT_EQ(line(t, 17), " Frames   " + std::to_string(ppuframes));
}

// Looking at registers must not change the machine.
TEST_F(Debug, ViewsReadWithoutSideEffects) {
    nes->status = 0x80;
    nes->scroll = 0x2123;
    nes->readbuf = 0x42;
    apu_t before{};
    apu_getcontext(&before);
    nes->ram[0] = 0x11;
    nes->ram[7] = 0x88;
    memory_viewer_t &m = root->memviewer;
    click_memory_viewer();
    EXPECT_STREQ(m.rows.entries[0], "$0000: $11 $00 $00 $00-$00 $00 $00 $88");
    for (int start : {0x2000, 0x4000, 0x4010}) {
        m.start = start;
        gui2_event(GUI_EVENT_OPEN, 0);
        root->tracer.start = start;
        root->tracer.visible = 1;
        gui2_event(GUI_EVENT_OPEN, 0);
        root->tracer.visible = 0;
    }
    EXPECT_EQ(m.rows.count, MEMVIEW_ROWS);
    EXPECT_EQ(nes->status, 0x80);
    EXPECT_EQ(nes->scroll, 0x2123u);
    EXPECT_EQ(nes->readbuf, 0x42);
    apu_t after{};
    apu_getcontext(&after);
    EXPECT_EQ(after.statusflag, before.statusflag);
}

TEST_F(Debug, MemoryViewerSources) {
    memory_viewer_t &m = root->memviewer;
    click_memory_viewer();
    for (int i = 0; i < 256; i++) nes->sprmem[i] = static_cast<u8>(i);
    nes->nametables[0][1] = 0x5A;
    nes->palram[0] = 0x0F;
    // "PPU": name table 0 behind $2000, the palette behind $3F00.
    tap(12, 178);
    EXPECT_EQ(m.source.selected, MEMSOURCE_PPU);
    m.start = 0x2000;
    gui2_event(GUI_EVENT_OPEN, 0);
    EXPECT_STREQ(m.rows.entries[0], "$2000: $00 $5A $00 $00-$00 $00 $00 $00");
    m.start = 0x3F00;
    gui2_event(GUI_EVENT_OPEN, 0);
    EXPECT_EQ(std::string(m.rows.entries[0]).substr(0, 10), "$3F00: $0F");
    // "SPRRAM": changing the source starts over at 0; scrolling stops at 96, whose rows end at 248.
    tap(12, 186);
    EXPECT_EQ(m.start, 0);
    EXPECT_STREQ(m.rows.entries[1], "$0008: $08 $09 $0A $0B-$0C $0D $0E $0F");
    for (int i = 0; i < 3; i++) gui2_event(GUI_EVENT_CLICK, at(240, 35 + 122 - 4));
    EXPECT_EQ(m.start, 48);
    for (int i = 0; i < 5; i++) gui2_event(GUI_EVENT_CLICK, at(240, 35 + 122 - 4));
    EXPECT_EQ(m.start, 96);
    ASSERT_EQ(m.rows.count, 20);
    EXPECT_STREQ(m.rows.entries[19], "$00F8: $F8 $F9 $FA $FB-$FC $FD $FE $FF");
    // "CPU" again: the program's ROM.
    tap(12, 170);
    m.start = 0xC000;
    gui2_event(GUI_EVENT_OPEN, 0);
    EXPECT_STREQ(m.rows.entries[0], "$C000: $EA $EA $EA $EA-$EA $EA $EA $EA");
    m.start = 0xC020;
    gui2_event(GUI_EVENT_OPEN, 0);
    EXPECT_STREQ(m.rows.entries[0], "$C020: $A9 $80 $8D $00-$20 $A2 $05 $4C");
}

TEST_F(Debug, RomInformation) {
    rom_info_t &w = root->rominfo;
    auto fill = [&] {
        w.visible = 1;
        gui2_event(GUI_EVENT_OPEN, 0);
    };
    std::snprintf(rom.filename, sizeof(rom.filename), "%s", "a_rather_long_file_name_for_a_game.nes");
    std::snprintf(rom.name, sizeof(rom.name), "%s", "Game");
    std::snprintf(rom.board, sizeof(rom.board), "%s", "NES-NROM-128");
    rom.prgsize = 16384;
    rom.chrsize = 8192;
    rom.mapper = 3;
    rom.mirroring = 1;
    fill();
    EXPECT_STREQ(w.values[0].text, "a_rather_long_file_name_for_a_");
    EXPECT_STREQ(w.values[1].text, "<not in database>");
    EXPECT_STREQ(w.labels[4].text, "Mapper:");
    EXPECT_STREQ(w.values[4].text, "3");
    EXPECT_STREQ(w.values[2].text, "16 kb");
    EXPECT_STREQ(w.values[5].text, "Vertical");
    rom.indatabase = 1;
    rom.mirroring = 8;
    fill();
    EXPECT_STREQ(w.values[1].text, "Game");
    EXPECT_STREQ(w.labels[4].text, "Board:");
    EXPECT_STREQ(w.values[4].text, "NES-NROM-128");
    EXPECT_STREQ(w.values[5].text, "Four Screen");
    rom.mapper = 20;
    rom.disksides = 2;
    rom.indatabase = 0;
    fill();
    EXPECT_STREQ(w.labels[2].text, "Size:");
    EXPECT_STREQ(w.values[2].text, "131000 kb (2 x 65500)");
    EXPECT_STREQ(w.labels[3].text, "");
    rom.mapper = NSF_MAPPER;
    fill();
    EXPECT_STREQ(w.labels[2].text, "PRG Size:");
    EXPECT_STREQ(w.values[0].text, "");
    nes->rom = nullptr;
    fill();
    EXPECT_STREQ(w.labels[0].text, "No ROM loaded.");
}

// A known CHR page: the pattern view shows its tiles at their fixed places, the name table view the
// tiles its entries name in the colours of their attribute pair.
TEST_F(Debug, TileViews) {
    std::array<u8, 1024> chr{};
    for (int y = 0; y < 8; y++) {
        chr[16 + y] = 0xFF;      // tile 1: low plane full
        chr[16 + 8 + y] = 0x0F;  // high plane on the right half: 1 1 1 1 3 3 3 3
    }
    for (int page = 0; page < 8; page++) nes->ppureadpages[page] = chr.data();
    root->patterntables.visible = 1;
    draw();
    const u8 row1[8] = {1, 1, 1, 1, 3, 3, 3, 3};
    for (int x = 0; x < 8; x++) {
        EXPECT_EQ(px(4 + 8 + x, 40 + 3), 192 + row1[x]) << x;
        EXPECT_EQ(px(4 + x, 40 + 3), 192) << x;                  // tile 0: blank
        EXPECT_EQ(px(4 + 128 + 8 + x, 40), 192 + row1[x]) << x;  // the second table
    }
    root->patterntables.visible = 0;

    nes->nametables[0][0] = 1;
    nes->nametables[0][32 * 2 + 2] = 1;
    nes->nametables[0][960] = 0x0C;  // the top-left 4 x 4 block: upper-right quarter in pair 3
    root->nametables.visible = 1;
    draw();
    for (int x = 0; x < 8; x++) {
        EXPECT_EQ(px(3 + 1 + x, 21 + 10 + 2), 192 + row1[x]) << x;
        EXPECT_EQ(px(3 + 1 + 16 + x, 21 + 10 + 16 + 2), 192 + row1[x]) << x;  // the block's lower right: pair 0
    }
    nes->nametables[0][2] = 1;
    draw();
    for (int x = 0; x < 8; x++) EXPECT_EQ(px(3 + 1 + 16 + x, 21 + 10 + 2), 192 + 12 + row1[x]) << x;
    // The view stops at its edges.
    for (int i = 0; i < 70; i++) gui2_event(GUI_EVENT_CLICK, at(245 + 2, 31 + 183 - 3));
    EXPECT_EQ(nty, 64);
    for (int i = 0; i < 70; i++) gui2_event(GUI_EVENT_CLICK, at(245 + 2, 33));
    EXPECT_EQ(nty, 0);
    draw();
}
