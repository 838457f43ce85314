// The NSF player board. The image's battery-RAM buffer serves as the player's RAM and ROM: 8 KB of work RAM at
// $6000, then the music data, either as a flat image of $8000-$FFFF or as 4 KB banks switched at $5FF8-$5FFF.
// The player program runs on the emulated CPU and draws the screen; this side only starts songs, calls the play
// routine once a frame and answers the program's register reads.
#include "nsf/nsfplayer.hpp"

#include <cstring>

#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "machine/memory.hpp"
#include "machine/nes.hpp"
#include "platform/input.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"
#include "shell/vimbra.hpp"
#include "sound/expansion.hpp"

namespace {

u8 prg[8];
int currentsong, playing;
u8 bios_cmd, song;
writefunc_t oldwrite4;
u8 *readptrF;
u8 previnput;
int busy;
// The player takes its reset command ($3004) once its screen is set up; a song asked for before that starts
// then, so the player is never sent into a tune half way through drawing.
bool ready;
bool startpending;
u32 elapsed;
bool bankswitched;
u32 databanks;  // 4 KB banks the data spans, the range bank numbers fold into
bool foldlogged;

const u8 *header() { return nes->rom->nsfheader; }
u16 header16(int offset) { return static_cast<u16>(header()[offset] | header()[offset + 1] << 8); }

// Expansion chips named in header byte $7B, in bit order. None is built yet: the tune plays without it and
// the log says so. This is where each chip gets attached through apu_setext once it exists.
const char *const chipnames[6] = {"VRC6", "VRC7", "FDS", "MMC5", "Namco 163", "Sunsoft 5B"};

void write_chips(u32 addr, u8 value) { expsound_write(addr & 0xFFFF, value); }

// The VRC6, VRC7, Namco 163 and Sunsoft 5B take their registers in $8000-$FFFF, where the tune's data lies:
// writes there go to the chips. A disk-system tune keeps that area as the RAM it loads into.
void route_chips() {
    const u8 chips = expsound_attached();
    if (!(chips & (EXP_VRC6 | EXP_VRC7 | EXP_N106 | EXP_FME7)) || (chips & EXP_FDS)) return;
    for (int page = 8; page < 16; page++) {
        mem_setwriteptr(page, nullptr);
        mem_setwrite(page, write_chips);
    }
}

void attach_chips() {
    const u8 chips = header()[0x7B] & (EXP_VRC6 | EXP_VRC7 | EXP_FDS | EXP_MMC5 | EXP_N106 | EXP_FME7);
    for (int bit = 0; bit < 6; bit++)
        if (chips & (1 << bit)) log_message("nsf: the tune uses the %s sound chip\n", chipnames[bit]);
    expsound_attach(chips);
    route_chips();
}

u32 fold(u8 bank) {
    if (bank < databanks) return bank;
    if (!foldlogged) {
        log_message("nsf: bank %d lies beyond the %u banks of data, folded into them\n", bank, databanks);
        foldlogged = true;
    }
    return bank % databanks;
}

u8 read_vectors(u32 addr) {
    addr &= 0xFFFF;
    if (addr >= 0xFFFA) return nsfbios_rom[addr & 0x0FFF];
    return readptrF ? readptrF[addr & 0x0FFF] : 0;
}

void route_vectors() {
    readptrF = mem_getreadptr(15);
    mem_setreadptr(15, nullptr);
    mem_setread(15, read_vectors);
}

void sync() {
    if (!bankswitched) return;
    for (int i = 0; i < 8; i++) {
        mem_setsram4(8 + i, static_cast<int>(fold(prg[i]) + 2));
        mem_setwriteptr(8 + i, nullptr);
        mem_setwrite(8 + i, nullptr);
    }
    route_vectors();
    route_chips();
}

void write_apu(u32 addr, u8 value) {
    if (oldwrite4) oldwrite4(addr, value);
}

// The start of a song: cleared RAM and a quiet sound unit with its channels enabled.
void bios_init() {
    std::memset(nes->ram, 0, sizeof(nes->ram));
    rom_t *r = nes->rom;
    if (r->sram) std::memset(r->sram, 0, r->sramsize < 0x2000 ? r->sramsize : 0x2000);
    for (u32 a = 0x4000; a <= 0x4013; a++) write_apu(a, a == 0x4010 ? 0x10 : 0);
    write_apu(0x4015, 0x0F);
    log_message("bios init\n");
}

// BIT $3100: the player's first instruction after a routine returns, when it says so itself.
constexpr u8 marks_return[3] = {0x2C, 0x00, 0x31};

u8 read_bios(u32 addr) {
    addr &= 0xFFFF;
    if (addr >= 0x3100) {
        // The pushed return address lands here: the routine that was entered has returned.
        if (addr == 0x3100) busy = 0;
        return nsfbios_rom[addr & 0x0FFF];
    }
    switch (addr) {
        case 0x3000:
        case 0x3001:
        case 0x3002:
        case 0x3003:
            return header()[10 + (addr & 3)];
        case 0x3004: {
            u8 v = bios_cmd;
            bios_cmd = 0;
            ready = true;
            return v;
        }
        case 0x3005:
            return 0;
        // What the player shows: song count, chosen song, playing, elapsed seconds and minutes.
        case 0x3006:
            return header()[6];
        case 0x3007:
            return static_cast<u8>(currentsong);
        case 0x3008:
            return static_cast<u8>(playing);
        case 0x3009:
            return static_cast<u8>(elapsed / 60 % 60);
        case 0x300A:
            return static_cast<u8>(elapsed / 3600 < 99 ? elapsed / 3600 : 99);
        case 0x3010:
            return song;
        case 0x3080:
            bios_init();
            return 0;
        default:
            break;
    }
    // Title, artist and copyright, 32 bytes each, for the player's screen.
    if (addr >= 0x3090 && addr < 0x30F0) return header()[0x0E + (addr - 0x3090)];
    log_message("bios reading regs at $%04X\n", addr);
    return 0;
}

void write_bios(u32 addr, u8 value) {
    addr &= 0xFFFF;
    if (addr == 0x3004) {
        bios_cmd = value;
        log_message("writing bios cmd = $%02X\n", value);
    } else if (addr == 0x3010) {
        song = value;
        log_message("writing song reg = $%02X\n", value);
    } else if (addr >= 0x3011 && addr <= 0x3014) {
        log_message("writing reg $%02X = $%02X\n", addr & 0xFF, value);
    }
}

void write_regs(u32 addr, u8 value) {
    addr &= 0xFFFF;
    if (addr < 0x4020) {
        write_apu(addr, value);
    } else if (addr < 0x5FF0) {
        // The disk system's wave channel ($4040-$4092), the Namco 163's data port ($4800) and the MMC5's
        // sound ($5000-$5015).
        expsound_write(addr, value);
    } else if (addr >= 0x5FF8) {
        prg[addr - 0x5FF8] = value;
        sync();
    } else if (addr == 0x5FF0) {
        prg[0] = value;
        sync();
    }
}

// Copies the data to buffer offset `at`, dropping what would fall before 0 or past `end`.
void place(long at, u32 end) {
    const rom_t *r = nes->rom;
    for (u32 i = 0; i < r->prgsize; i++) {
        long o = at + static_cast<long>(i);
        if (o >= 0 && o < static_cast<long>(end)) r->sram[o] = r->prg[i];
    }
}

u8 joypad_input() {
    u8 input = 0;
    for (int slot = 0; slot < 8; slot++)
        if (joykey(config.joypadkeys[0][slot])) input |= static_cast<u8>(1 << slot);
    return input;
}

// Enters a routine with its RTS leading to $3100, where the player waits for the next one.
void enter(u16 address) {
    dead6502data_t *cpu = dead6502_getdata();
    cpu->pc = address;
    dead6502_push(0x30);
    dead6502_push(0xFF);
    busy = 1;
}

}  // namespace

void nsf_init(int) {
    std::memset(prg, 0, sizeof(prg));
    currentsong = 0;
    playing = 0;
    bios_cmd = 1;
    busy = 0;
    elapsed = 0;
    foldlogged = false;
    ready = false;
    startpending = false;
    // Keys held through a reset (the A that opened the file in the menu) are not new presses.
    previnput = joypad_input();
    oldwrite4 = mem_getwrite(4);
    mem_setwrite(4, write_regs);
    mem_setwrite(5, write_regs);
    mem_setread(3, read_bios);

    rom_t *r = nes->rom;
    const u16 load = header16(8);
    // The player's font lives in CHR RAM.
    nes_setvramsize(1);
    mem_setvram8(0, 0);
    bankswitched = false;
    for (int i = 0; i < 8; i++)
        if (header()[0x70 + i]) bankswitched = true;
    u32 units = bankswitched ? r->prgsize / 4096 + 11 : 11;
    nes_setsramsize(static_cast<int>(units));
    if (!r->sram || r->sramsize != units * 4096) {
        log_error("nsf: no room for the music data\n");
        return;
    }
    std::memset(r->sram, 0, 40 * 1024);
    if (bankswitched) {
        log_message("setting up nsf bankswitch: startaddr = $%04X\n", load);
        std::memcpy(prg, header() + 0x70, 8);
        databanks = ((load & 0x0FFFu) + r->prgsize + 4095) / 4096;
        if (databanks == 0) databanks = 1;
        place(0x2000 + (load & 0x0FFF), r->sramsize);
    } else {
        for (int i = 0; i < 4; i++) mem_setsram8(8 + 2 * i, 1 + i);
        // A flat image of $6000-$FFFF: nothing lands below $6000 or past $FFFF.
        place(static_cast<long>(load) - 0x6000, 0xA000);
        route_vectors();
        log_message("nsf not bankswitched\n");
    }
    mem_setsram8(6, 0);
    mem_setread(3, read_bios);
    mem_setwrite(3, write_bios);
    // A player that reads $3100 as its first instruction there runs straight from its image, the wait
    // between routines included; an older one is fetched through read_bios, which takes that fetch as
    // the routine's return.
    if (std::memcmp(nsfbios_rom + 0x100, marks_return, sizeof(marks_return)) == 0) mem_setopreadptr(3, nsfbios_rom);
    sync();
    attach_chips();
}

void nsf_line(int line, int) {
    if (line == 21 && playing) {
        elapsed++;
        // A routine still running is left alone: its frame is skipped rather than stacked.
        if (!busy) enter(header16(12));
    }
    const u8 input = joypad_input();
    const u8 newly = input & static_cast<u8>(~previnput);
    previnput = input;
    if (newly & 0x01) startpending = true;
    if (startpending && ready) {
        startpending = false;
        playing = 1;
        elapsed = 0;
        dead6502data_t *cpu = dead6502_getdata();
        cpu->a = static_cast<u8>(currentsong);
        cpu->x = 0;
        read_bios(0x3080);
        enter(header16(10));
    }
    if (newly & 0x02) {
        playing = 0;
        startpending = false;
    }
    if ((newly & 0x80) && currentsong + 1 < header()[6]) currentsong++;
    if ((newly & 0x40) && currentsong > 0) currentsong--;
}

nsf_status_t nsf_status() {
    nsf_status_t s{currentsong, playing, busy, elapsed, {}};
    std::memcpy(s.prg, prg, sizeof(prg));
    return s;
}

const mapper_t mapperNSF_MAPPER = {NSF_MAPPER, nsf_init, nullptr, nsf_line, nullptr};
