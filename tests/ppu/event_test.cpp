// The frame schedule driven by the real CPU running a page of NOPs (2 cycles, 6 PPU cycles each).
#include "ppu/event.hpp"

#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "platform/headless/headless.hpp"
#include "platform/video.hpp"
#include "ppu/io.hpp"
#include "ppu/ppu_fixture.hpp"
#include "shell/config.hpp"

namespace {
struct PpuEvent : PpuFixture {
    std::vector<u8> prg = std::vector<u8>(0x8000, 0xEA);

    void SetUp() override {
        PpuFixture::SetUp();
        config.limitfps = 0;
        video_init();
        prg[0x7FFA] = 0x00;  // NMI -> $9000
        prg[0x7FFB] = 0x90;
        prg[0x7FFC] = 0x00;  // reset -> $8000
        prg[0x7FFD] = 0x80;
        for (int page = 8; page < 16; page++) mem_setreadptr(page, prg.data() + (page - 8) * 0x1000);
        mem_setread(2, ppu_read);
        mem_setread(3, ppu_read);
        mem_setwrite(2, ppu_write);
        mem_setwrite(3, ppu_write);
        dead6502_reset();
        ppucycles = 0;
        ppuframes = 0;
        linecalls.clear();
    }
    void TearDown() override {
        video_kill();
        PpuFixture::TearDown();
    }
    // NMIs taken so far: each pushes three bytes and the handler never returns.
    int nmis() const { return (0xFF - nes->cpu.s) / 3; }
    u16 pushed_pc() const { return static_cast<u16>(nes->ram[0x1FF] << 8 | nes->ram[0x1FE]); }
};

TEST_F(PpuEvent, TableShape) {
    ASSERT_EQ(ppu_events.size(), 488u);
    EXPECT_EQ(ppu_events[0].cycle, 0);
    EXPECT_EQ(ppu_events[1].cycle, 2);
    EXPECT_EQ(ppu_events[2].cycle, 10);
    EXPECT_EQ(ppu_events[3].cycle, 6820);
    EXPECT_EQ(ppu_events[4].cycle, 7076);
    EXPECT_EQ(ppu_events[5].cycle, 7166);
    EXPECT_EQ(ppu_events[486].cycle, 89341);
    EXPECT_EQ(ppu_events[487].cycle, -1);
    EXPECT_EQ(ppu_events[487].handler, nullptr);
    for (int i = 1; i < 487; i++) EXPECT_LT(ppu_events[i - 1].cycle, ppu_events[i].cycle) << i;
}

TEST_F(PpuEvent, LineHookSeesEveryLineOnceInOrder) {
    nes->mapper = &recording_mapper;
    ASSERT_EQ(ppu_event_frame(), 0);
    ASSERT_EQ(linecalls.size(), 261u);
    for (int i = 0; i < 261; i++) EXPECT_EQ(linecalls[i].a, i);
    for (int i = 0; i <= 20; i++) EXPECT_EQ(linecalls[i].b, 341) << i;
    // From the pre-render line's end (cycle 7166) to line 21's cycle 340 is 335, then 341 a line, give or take
    // one instruction.
    EXPECT_NEAR(linecalls[21].b, 335, 6);
    int total = 0;
    for (int i = 22; i < 261; i++) {
        EXPECT_NEAR(linecalls[i].b, 341, 6) << i;
        total += linecalls[i].b;
    }
    EXPECT_NEAR(total, 239 * 341, 6);
    EXPECT_EQ(nes->scanline, 240);
}

TEST_F(PpuEvent, FrameLengthOddFramesAndOverrunCarry) {
    struct {
        const char *name;
        u8 control1;
        int frames;
        i32 carry;  // NOPs overshoot the end by this much
    } cases[] = {
        {"background on, even frame", 0x08, 0, 89346 - 89342},
        {"background on, odd frame: one cycle short", 0x08, 1, 89346 - 89341},
        {"sprites alone do not shorten", 0x10, 1, 89346 - 89342},
        {"rendering off", 0x00, 1, 89346 - 89342},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dead6502_reset();
        nes->control1 = c.control1;
        ppuframes = c.frames;
        ppucycles = 0;
        ASSERT_EQ(ppu_event_frame(), 0);
        EXPECT_EQ(ppucycles, c.carry);
        EXPECT_EQ(ppuframes, c.frames + 1);
    }
}

TEST_F(PpuEvent, CarriedCyclesPerformTheEarlyEventsBeforeTheFirstInstruction) {
    struct {
        i32 start;
        u16 pushed;
    } cases[] = {{0, 0x8003}, {2, 0x8002}, {5, 0x8002}, {10, 0x8001}, {20, 0x8000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        dead6502_reset();
        nes->nmienable = 0x80;
        ppucycles = c.start;
        ASSERT_EQ(ppu_event_frame(), 0);
        EXPECT_EQ(nmis(), 1);
        EXPECT_EQ(pushed_pc(), c.pushed);
    }
}

int hook_sets_nmi;
void change_nmi_on_line_0(int line, int) {
    if (line == 0) nes->nmienable = hook_sets_nmi ? 0x80 : 0;
}

TEST_F(PpuEvent, NmiIsDecidedAtCycleTwo) {
    static const mapper_t board = {0, nullptr, nullptr, change_nmi_on_line_0, nullptr};
    nes->mapper = &board;
    // Enabled during vertical blank after cycle 2: no NMI in this frame, one in the next.
    hook_sets_nmi = 1;
    nes->nmienable = 0;
    ASSERT_EQ(ppu_event_frame(), 0);
    EXPECT_EQ(nmis(), 0);
    nes->mapper = nullptr;
    ASSERT_EQ(ppu_event_frame(), 0);
    EXPECT_EQ(nmis(), 1);
    // Disabled after cycle 2: the NMI already requested is taken.
    dead6502_reset();
    nes->mapper = &board;
    hook_sets_nmi = 0;
    nes->nmienable = 0x80;
    ASSERT_EQ(ppu_event_frame(), 0);
    EXPECT_EQ(nmis(), 1);
    EXPECT_EQ(nes->nmienable, 0);
}

TEST_F(PpuEvent, StatusReadRacesWithTheStartOfVerticalBlank) {
    // LDA $2002; STA $10 as the first instruction of the frame, at cycle 0.
    const u8 code[] = {0xAD, 0x02, 0x20, 0x85, 0x10};
    std::copy(std::begin(code), std::end(code), prg.begin());
    struct {
        u8 vblankskip;
        u8 flag;
    } cases[] = {{0, 0x80}, {1, 0x00}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.vblankskip);
        dead6502_reset();
        nes->status = 0;
        nes->vblankskip = c.vblankskip;
        nes->nmienable = 0x80;
        ppucycles = 0;
        ASSERT_EQ(ppu_event_frame(), 0);
        EXPECT_EQ(nes->ram[0x10] & 0x80, c.flag);
        EXPECT_EQ(nmis(), 0);  // a read at cycle 0 suppresses the NMI
        EXPECT_EQ(nes->nmienable, 0);
        EXPECT_EQ(nes->vblankskip, 0);
    }
}

TEST_F(PpuEvent, ScrollCopiesAndVerticalIncrement) {
    struct {
        const char *name;
        u8 control1;
        u32 scrolltemp, scroll_before, scroll_after;
    } cases[] = {
        {"30 rows from row 0 flip the vertical nametable", 0x08, 0x0000, 0x1234, 0x0800},
        {"row 31 wraps without flipping", 0x10, 30 << 5, 0, 28 << 5},
        {"horizontal bits come back at every line", 0x08, 0x041F, 0, 0x0C1F},
        {"rendering off leaves scroll alone", 0x00, 0x0000, 0x1234, 0x1234},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dead6502_reset();
        nes->control1 = c.control1;
        nes->scrolltemp = c.scrolltemp;
        nes->scroll = c.scroll_before;
        ASSERT_EQ(ppu_event_frame(), 0);
        EXPECT_EQ(nes->scroll, c.scroll_after);
    }
}

TEST_F(PpuEvent, FlagsAndTheEndOfFrame) {
    int flips = headless_flips();
    nes->status = 0x60;
    ASSERT_EQ(ppu_event_frame(), 0);
    EXPECT_EQ(nes->status, 0);  // cleared on the pre-render line
    ASSERT_EQ(ppu_event_frame(), 0);
    EXPECT_EQ(headless_flips(), flips) << "showing the frame is the shell's";
}

TEST_F(PpuEvent, BadOpcodeStopsTheFrame) {
    prg[0x10] = 0x02;
    nes->cpu.pc = 0x8000;
    ASSERT_EQ(ppu_event_frame(), 1);
    EXPECT_LT(ppucycles, 0);
    EXPECT_EQ(nes->cpu.pc, 0x8010);
    // The next frame starts from cycle 0 instead of firing the whole table at once.
    nes->cpu.pc = 0x8020;
    nes->mapper = &recording_mapper;
    ASSERT_EQ(ppu_event_frame(), 0);
    EXPECT_EQ(linecalls.size(), 261u);
    // So does a frame after a state that restored an impossible counter.
    linecalls.clear();
    nes->cpu.pc = 0x8020;
    ppucycles = 0x7FFFFFF0;
    ASSERT_EQ(ppu_event_frame(), 0);
    EXPECT_EQ(linecalls.size(), 261u);
    EXPECT_LT(ppucycles, 100);
}

TEST_F(PpuEvent, DebuggerStep) {
    ASSERT_EQ(ppu_event_frame(), 0);
    i32 before = ppucycles;
    ASSERT_EQ(ppu_event_step(), 0);
    EXPECT_EQ(ppucycles, before + 6);
    ppucycles = 89340;
    ASSERT_EQ(ppu_event_step(), 0);
    EXPECT_EQ(ppucycles, 89346 - 89342);
}
// A wait loop on a byte the NMI handler sets runs the same whether its rounds are stepped (from work RAM)
// or run at once (from ROM): same board line cycles, counters and registers, frame after frame.
TEST_F(PpuEvent, WaitLoopsRunAtOnceKeepEveryCycle) {
    // NMI: INC $11; LDA $11; CMP #3; BNE +4; LDA #$80; STA $10; RTI
    const u8 handler[] = {0xE6, 0x11, 0xA5, 0x11, 0xC9, 0x03, 0xD0, 0x04, 0xA9, 0x80, 0x85, 0x10, 0x40};
    std::copy(std::begin(handler), std::end(handler), prg.begin() + 0x1000);
    struct run_t {
        std::vector<std::pair<int, int>> lines;
        std::vector<i32> cycles;
        u8 a, p, s, waited, nmis;
        u16 offset;
    };
    auto run = [&](u16 org) {
        // LDA $10; BPL back to it; then JMP to itself once the handler has set bit 7.
        const u8 loop[] = {0xA5, 0x10, 0x10, 0xFC, 0x4C, static_cast<u8>(org + 4), static_cast<u8>((org + 4) >> 8)};
        for (size_t i = 0; i < std::size(loop); i++) {
            if (org < 0x2000)
                nes->ram[(org + i) & 0x7FF] = loop[i];
            else
                prg[org - 0x8000 + i] = loop[i];
        }
        prg[0x7FFC] = static_cast<u8>(org);
        prg[0x7FFD] = static_cast<u8>(org >> 8);
        nes->ram[0x10] = nes->ram[0x11] = 0;
        dead6502_reset();
        ppucycles = 0;
        ppuframes = 0;
        nes->nmienable = 0x80;
        nes->mapper = &recording_mapper;
        linecalls.clear();
        run_t r;
        for (int f = 0; f < 5; f++) {
            EXPECT_EQ(ppu_event_frame(), 0);
            r.cycles.push_back(ppucycles);
        }
        for (const auto &call : linecalls) r.lines.emplace_back(call.a, call.b);
        r.a = nes->cpu.a;
        r.p = nes->cpu.p;
        r.s = nes->cpu.s;
        r.waited = nes->ram[0x10];
        r.nmis = nes->ram[0x11];
        r.offset = static_cast<u16>(nes->cpu.pc - org);
        return r;
    };
    for (u16 org : {0x8000, 0x80FE}) {
        SCOPED_TRACE(org);
        const run_t fast = run(org), stepped = run(static_cast<u16>(org == 0x8000 ? 0x0300 : 0x02FE));
        EXPECT_EQ(fast.nmis, 5);
        EXPECT_EQ(fast.waited, 0x80);
        EXPECT_EQ(fast.offset, 4);
        EXPECT_EQ(fast.lines, stepped.lines);
        EXPECT_EQ(fast.cycles, stepped.cycles);
        EXPECT_EQ(fast.a, stepped.a);
        EXPECT_EQ(fast.p, stepped.p);
        EXPECT_EQ(fast.s, stepped.s);
        EXPECT_EQ(fast.waited, stepped.waited);
        EXPECT_EQ(fast.nmis, stepped.nmis);
        EXPECT_EQ(fast.offset, stepped.offset);
    }
}
}  // namespace
