// Machine states, disk-change files and battery saves on top of the block container.
#include "state/state.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "cart/chips/flash.hpp"
#include "cart/mapper_ines.hpp"
#include "cart/rom.hpp"
#include "fds/hle_fds.hpp"
#include "fds/nes_fds.hpp"
#include "machine/nes.hpp"
#include "machine/scheduler.hpp"
#include "platform/file.hpp"
#include "platform/sound.hpp"
#include "platform/stricmp.hpp"
#include "ppu/draw.hpp"
#include "ppu/event.hpp"
#include "ppu/io.hpp"
#include "ppu/palette.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"
#include "shell/splash.hpp"
#include "shell/vimbra.hpp"
#include "sound/apu.hpp"
#include "sound/expansion.hpp"
#include "state/blocks.hpp"

static_assert(BLOCKSIZE_EXPS == EXPSOUND_BLOCKSIZE);
static_assert(BLOCKSIZE_APUT == APU_TIMINGBYTES);

namespace {
const char *const suffixes[] = {".state", ".diskstate", ".sramstate", ".laststate", ".flash"};
const char *const extensions[] = {".nes",     ".nes.gz", ".unf",    ".unf.gz", ".unif",
                                  ".unif.gz", ".fds",    ".fds.gz", ".nsf",    ".nsf.gz"};

rom_t *attached() { return nes->rom; }

// The NSF player keeps its state on the host side where no state block holds it, so a machine state of a
// playing tune could not be restored; its RAM buffer is no battery save either.
bool nsf_attached() { return nes->rom && nes->rom->mapper == NSF_MAPPER; }

u32 disksides(const rom_t *r) {
    if (!r->disk || !r->orig_disk || r->disksides == 0) return 0;
    if (r->disksides > DISK_MAXSIDES) {
        log_message("state: %d disk sides, only the first %d fit in a state\n", r->disksides, DISK_MAXSIDES);
        return DISK_MAXSIDES;
    }
    return r->disksides;
}

// Fills a memory block (32-bit length, then the data area) with at most `area` bytes.
void fill_memory(u8 *block, const u8 *data, u32 size, u32 area, const char *what) {
    if (!data || size == 0) return;
    if (size > area) {
        log_message("state: %s of %uk cut to the %uk a state holds\n", what, size / 1024, area / 1024);
        size = area;
    }
    put_le32(block, size);
    std::memcpy(block + 4, data, size);
}

void fill_disk(u8 *block, const rom_t *r) {
    u32 sides = disksides(r);
    if (sides == 0) return;
    block[0] = static_cast<u8>(sides);
    for (u32 i = 0; i < sides * DISKSIDE_SIZE; i++) block[1 + i] = r->disk[i] ^ r->orig_disk[i];
}

void fill_cpu(u8 *b) {
    const dead6502data_t &c = nes->cpu;
    b[0] = c.a;
    b[1] = c.x;
    b[2] = c.y;
    b[3] = c.s;
    b[4] = c.p;
    put_le16(b + 6, c.pc);
    put_le32(b + 8, c.totalcycles);
    b[12] = c.pending;
}

void apply_cpu(const u8 *b) {
    dead6502data_t &c = nes->cpu;
    c.a = b[0];
    c.x = b[1];
    c.y = b[2];
    c.s = b[3];
    c.p = b[4];
    c.pc = static_cast<u16>(get_le16(b + 6));
    c.totalcycles = get_le32(b + 8);
    c.pending = b[12];
}

void fill_ppu(u8 *b) {
    b[0] = nes->control0;
    b[1] = nes->control1;
    b[2] = nes->status;
    put_le16(b + 4, nes->scrolltemp);
    put_le16(b + 6, nes->scroll);
    b[8] = nes->scrollx;
    b[9] = nes->toggle;
    b[10] = nes->readbuf;
    b[11] = nes->readlatch;
    b[12] = nes->spraddr;
    std::memcpy(b + 13, nes->sprmem, 256);
    put_le32(b + 272, static_cast<u32>(nes->scanline));
    put_le32(b + 276, static_cast<u32>(ppucycles));
    put_le32(b + 280, static_cast<u32>(ppuframes));
}

void apply_ppu(const u8 *b) {
    nes->control0 = b[0];
    nes->control1 = b[1];
    nes->status = b[2];
    nes->scrolltemp = get_le16(b + 4);
    nes->scroll = get_le16(b + 6);
    nes->scrollx = b[8];
    nes->toggle = b[9];
    nes->readbuf = b[10];
    nes->readlatch = b[11];
    nes->spraddr = b[12];
    // The NMI enable copy is not in the block; derived from $2000 it keeps NMIs coming after a load
    // into a fresh machine, where it would otherwise stay 0 until the game next writes $2000.
    nes->nmienable = nes->control0 & 0x80;
    std::memcpy(nes->sprmem, b + 13, 256);
    ppu_sprmemchanged();
    nes->scanline = static_cast<i32>(get_le32(b + 272));
    ppucycles = static_cast<i32>(get_le32(b + 276));
    ppuframes = static_cast<i32>(get_le32(b + 280));
    sched_align();
}

void apply_memory(const u8 *block, u8 *data, u32 size, u32 area) {
    if (!data || size == 0) return;
    std::memcpy(data, block + 4, size < area ? size : area);
}

// A file in the state directory, which is created when missing: without a configuration file nothing made it
// at start-up, and a save must not be lost for that.
int write_state_file(const char *name, int (*writer)(int)) {
    struct stat st;
    if (stat(config.statepath, &st) != 0) mkdir(config.statepath, 0755);
    return state_writefile(name, writer);
}
}  // namespace

int state_writefile(const char *name, int (*writer)(int)) {
    char tmp[1100];
    std::snprintf(tmp, sizeof(tmp), "%s.tmp", name);
    int h = file_open(tmp, "uwb");
    if (h < 0) {
        log_message("state: cannot create '%s'\n", tmp);
        return 1;
    }
    int bad = writer(h);
    // On the disk before the rename, or a power cut could leave the new name on an empty file.
    if (file_sync(h) != 0) bad = 1;
    if (file_close(h) != 0) bad = 1;
    if (bad || std::rename(tmp, name) != 0) {
        std::remove(tmp);
        log_message("state: error writing '%s'\n", name);
        return 1;
    }
    return 0;
}

void makestatefilename(char *dst, int kind) {
    const rom_t *r = nes->rom ? nes->rom : rom;
    const char *filename = r ? r->filename : "";
    config_joinpath(dst, 1024, config.statepath, filename);
    log_message("rom->filename = '%s'\n", filename);
    size_t len = std::strlen(dst);
    for (const char *ext : extensions) {
        size_t el = std::strlen(ext);
        if (len >= el && striequal(dst + len - el, ext)) {
            dst[len - el] = 0;
            break;
        }
    }
    size_t base = std::strlen(dst);
    const size_t k = kind >= 0 && static_cast<size_t>(kind) < std::size(suffixes) ? static_cast<size_t>(kind) : 0;
    std::snprintf(dst + base, 1024 - base, "%s", suffixes[k]);
}

int nes_savestate(int file) {
    if (nsf_attached()) {
        log_message("save state: states of nsf music are not supported\n");
        return 1;
    }
    auto s = std::make_unique<state_t>();
    std::memset(s.get(), 0, sizeof(state_t));
    rom_t *r = attached();
    std::memcpy(s->nes, nes->ram, 2048);
    std::memcpy(s->nes + 2048, nes->nametables, 4096);
    std::memcpy(s->nes + 6144, nes->palram, 32);
    s->nes[6176] = static_cast<u8>(nes->last4016);
    fill_cpu(s->cpu);
    fill_ppu(s->ppu);
    std::memcpy(s->apu, nes->apuregs, BLOCKSIZE_APU);
    // The $4014 byte is never a sound register; it carries $4017 (frame counter mode and inhibit in bits 7
    // and 6) with bit 0 set to say so. Older files have 0 there and leave the frame counter as it runs.
    s->apu[0x14] = static_cast<u8>((nes->apuregs[0x17] & 0xC0) | 1);
    apu_timing(1, s->aput);
    if (r) {
        fill_memory(s->vram, r->vram, r->vramsize, 16384, "CHR RAM");
        fill_memory(s->sram, r->sram, r->sramsize, 32768, "battery RAM");
        fill_disk(s->disk, r);
    }
    if (nes->mapper && nes->mapper->state) nes->mapper->state(1, s->mapr + 1);
    put_le32(s->crc, r ? r->imagecrc : 0);
    if (expsound_attached()) expsound_save(s->exps);
    int bad = blocks_saveheader(file);
    bad |= blocks_savestate(file, s.get());
    log_message("saved state, %ld bytes\n", file_tell(file));
    return bad;
}

namespace {
// A whole state file read into memory, checked before any of it reaches the machine.
struct loaded_t {
    state_t s;
    bool have[BLOCK_TYPES];
};

template <typename State>
auto payload_of(State &s, int type) -> decltype(&s.nes[0]) {
    switch (type) {
        case BLOCK_NES:
            return s.nes;
        case BLOCK_CPU:
            return s.cpu;
        case BLOCK_PPU:
            return s.ppu;
        case BLOCK_APU:
            return s.apu;
        case BLOCK_APUT:
            return s.aput;
        case BLOCK_VRAM:
            return s.vram;
        case BLOCK_BRAM:
            return s.bram;
        case BLOCK_SRAM:
            return s.sram;
        case BLOCK_WRAM:
            return s.wram;
        case BLOCK_MAPR:
            return s.mapr;
        case BLOCK_DISK:
            return s.disk;
        case BLOCK_CRC:
            return s.crc;
        case BLOCK_EXPS:
            return s.exps;
        default:
            return nullptr;
    }
}

char lasterror[256];

// Records why a state was refused, for the log now and for whoever shows it to the player.
void refuse(const char *reason) {
    std::snprintf(lasterror, sizeof(lasterror), "%s", reason);
    log_error("load state: %s; the game goes on unchanged\n", reason);
}

// Reads every block up to "END"; 0 when the file is whole.
int read_blocks(int file, loaded_t &in) {
    for (;;) {
        int type = 0;
        u8 *b = blocks_load(file, &type);
        if (!b) return type == BLOCK_END ? 0 : 1;
        std::memcpy(payload_of(in.s, type), b, blocksizes[type]);
        in.have[type] = true;
        blocks_free(b);
    }
}

// Whether the state fits this machine and image; the reason when it does not.
const char *check_blocks(const loaded_t &in, const rom_t *r, char *text, size_t size) {
    if (in.have[BLOCK_CRC] && r) {
        u32 crc = get_le32(in.s.crc);
        if (crc != r->imagecrc) {
            std::snprintf(text, size, "the state belongs to another image (crc %08X, this image %08X)", crc,
                          r->imagecrc);
            return text;
        }
    }
    // Interrupt bits beyond NMI and IRQ would never be taken and never cleared.
    if (in.have[BLOCK_CPU] && in.s.cpu[12] > 3) return "the cpu block holds unknown interrupt bits";
    if (in.have[BLOCK_PPU]) {
        i32 line = static_cast<i32>(get_le32(in.s.ppu + 272)), cycle = static_cast<i32>(get_le32(in.s.ppu + 276));
        if (line < -1 || line > 261 || cycle < 0 || cycle >= PPU_FRAMECYCLES)
            return "the ppu block's line or cycle lies outside a frame";
    }
    static const struct {
        int type;
        u32 area;
    } memories[] = {{BLOCK_VRAM, 16384}, {BLOCK_BRAM, 16384}, {BLOCK_SRAM, 32768}, {BLOCK_WRAM, 32768}};
    for (const auto &m : memories) {
        if (in.have[m.type] && get_le32(payload_of(in.s, m.type)) > m.area) {
            std::snprintf(text, size, "block '%.4s' claims more bytes than it holds", blockids[m.type]);
            return text;
        }
    }
    if (in.have[BLOCK_DISK] && in.s.disk[0]) {
        u32 sides = in.s.disk[0], own = r ? disksides(r) : 0;
        if (sides > DISK_MAXSIDES) return "the disk block claims more sides than it holds";
        if (own && sides != own) {
            std::snprintf(text, size, "the disk changes are for %u sides, this disk has %u", sides, own);
            return text;
        }
    }
    // The drive's side and head index the disk data: checked against this image before anything is applied.
    if (in.have[BLOCK_MAPR] && (nes->mapper == &mapper_fds || nes->mapper == &mapper_hle_fds))
        if (const char *reason = fds_checkstate(in.s.mapr + 1)) return reason;
    if (in.have[BLOCK_EXPS] && expsound_check(in.s.exps) != 0) return "the sound chips' block does not fit this game";
    return nullptr;
}

void apply_block(int type, u8 *b, rom_t *r) {
    switch (type) {
        case BLOCK_NES:
            std::memcpy(nes->ram, b, 2048);
            std::memcpy(nes->nametables, b + 2048, 4096);
            std::memcpy(nes->palram, b + 6144, 32);
            nes->last4016 = b[6176];
            break;
        case BLOCK_CPU:
            apply_cpu(b);
            break;
        case BLOCK_PPU:
            apply_ppu(b);
            break;
        case BLOCK_APU:
            apu_rebase();
            for (u32 i = 0; i < BLOCKSIZE_APU; i++) {
                apu_write(0x4000 + i, b[i]);
                nes->apuregs[i] = b[i];
            }
            nes->apuregs[0x14] = 0;
            if (b[0x14] & 1) {
                nes->apuregs[0x17] = b[0x14] & 0xC0;
                apu_setframecounter(nes->apuregs[0x17]);
            }
            break;
        case BLOCK_APUT:
            apu_timing(0, b);
            break;
        case BLOCK_MAPR:
            if (nes->mapper && nes->mapper->state) nes->mapper->state(0, b + 1);
            break;
        case BLOCK_VRAM:
            if (r && r->vram && r->vramsize) {
                apply_memory(b, r->vram, r->vramsize, 16384);
                // Through the PPU map, which the board has just rebuilt, so the tile caches follow.
                for (u32 a = 0; a < 0x2000; a++) ppumem_write(a, ppumem_read(a));
            }
            break;
        case BLOCK_BRAM:
            if (r) apply_memory(b, r->svram, r->svramsize, 16384);
            break;
        case BLOCK_SRAM:
            if (r) apply_memory(b, r->sram, r->sramsize, 32768);
            break;
        case BLOCK_WRAM:
            if (r) apply_memory(b, r->wram, r->wramsize, 32768);
            break;
        case BLOCK_DISK:
            if (r) {
                u32 sides = disksides(r);
                for (u32 i = 0; i < sides * DISKSIDE_SIZE; i++) r->disk[i] = r->orig_disk[i] ^ b[1 + i];
            }
            break;
        case BLOCK_EXPS:
            expsound_load(b);
            break;
        default:
            break;
    }
}

// Work that needs the whole state in place, whichever blocks the file held.
void after_apply(const loaded_t &in) {
    if (in.have[BLOCK_NES])
        for (int i = 0; i < 32; i++) pal_write(i, nes->palram[i]);
    // A machine state without the chips' block (from before it existed) must not leave the notes of the
    // moment before the load sounding.
    if (in.have[BLOCK_CPU] && !in.have[BLOCK_EXPS]) expsound_reset();
    // The display colours follow palette RAM and the emphasis bits of $2001 as the state left them.
    palette_setactive((nes->control1 >> 5) & 7);
}
}  // namespace

const char *state_lasterror() { return lasterror; }

int nes_loadstate(int file) {
    lasterror[0] = 0;
    u8 header[8];
    if (blocks_loadheader(file, header)) {
        std::snprintf(lasterror, sizeof(lasterror), "not a state file");
        return 1;
    }
    // Everything is read and checked first: a damaged or foreign state changes nothing at all.
    auto in = std::make_unique<loaded_t>();
    std::memset(in.get(), 0, sizeof(loaded_t));
    if (read_blocks(file, *in) != 0) {
        refuse("the state file is damaged");
        return 1;
    }
    rom_t *r = attached();
    char text[200];
    if (const char *reason = check_blocks(*in, r, text, sizeof(text))) {
        refuse(reason);
        return 1;
    }
    // Fixed order, whatever the file's: the board maps its banks before CHR RAM goes through the PPU map.
    static constexpr int order[] = {BLOCK_NES,  BLOCK_CPU,  BLOCK_PPU,  BLOCK_APU,  BLOCK_APUT, BLOCK_MAPR,
                                    BLOCK_VRAM, BLOCK_BRAM, BLOCK_SRAM, BLOCK_WRAM, BLOCK_DISK, BLOCK_EXPS};
    for (int type : order) {
        if (!in->have[type]) continue;
        apply_block(type, payload_of(in->s, type), r);
        log_message("loading block '%.4s'\n", blockids[type]);
    }
    after_apply(*in);
    log_message("loaded state, %ld bytes\n", file_tell(file));
    return 0;
}

int nes_savediskstate(int file) {
    auto disk = std::make_unique<u8[]>(BLOCKSIZE_DISK);
    std::memset(disk.get(), 0, BLOCKSIZE_DISK);
    if (attached()) fill_disk(disk.get(), attached());
    int bad = blocks_saveheader(file);
    bad |= blocks_save(file, BLOCK_DISK, disk.get());
    bad |= blocks_save(file, BLOCK_END, nullptr);
    return bad;
}

int nes_savesramstate(int file) {
    rom_t *r = attached();
    auto sram = std::make_unique<u8[]>(BLOCKSIZE_SRAM);
    std::memset(sram.get(), 0, BLOCKSIZE_SRAM);
    if (r) fill_memory(sram.get(), r->sram, r->sramsize, 32768, "battery RAM");
    int bad = blocks_saveheader(file);
    bad |= blocks_save(file, BLOCK_SRAM, sram.get());
    bad |= blocks_save(file, BLOCK_END, nullptr);
    return bad;
}

int nes_loadsramstate(int file) {
    u8 header[8];
    if (blocks_loadheader(file, header)) return 1;
    auto in = std::make_unique<loaded_t>();
    std::memset(in.get(), 0, sizeof(loaded_t));
    if (read_blocks(file, *in) != 0 || !in->have[BLOCK_SRAM] || get_le32(in->s.sram) > 32768) return 1;
    rom_t *r = attached();
    if (r) apply_memory(in->s.sram, r->sram, r->sramsize, 32768);
    return 0;
}

void savestate() {
    if (!attached()) return;
    if (nsf_attached()) {
        log_message("save state: states of nsf music are not supported\n");
        return;
    }
    static const char *const box[] = {"Saving state...", "Please wait.", nullptr};
    drawbox(box);
    sound_pause();
    char name[1024];
    makestatefilename(name, STATE_MACHINE);
    log_message("save state: filename = '%s'\n", name);
    if (write_state_file(name, nes_savestate) != 0)
        log_error("save state: error opening/creating file '%s', please check disk space and state path\n", name);
    sound_play();
}

void loadstate() {
    if (!attached()) return;
    static const char *const box[] = {"Loading state...", "Please wait.", nullptr};
    drawbox(box);
    sound_pause();
    char name[1024];
    makestatefilename(name, STATE_MACHINE);
    log_message("load state: filename = '%s'\n", name);
    int h = file_open(name, "rb");
    if (h < 0) {
        log_error("load state: error opening file '%s'\n", name);
    } else {
        nes_loadstate(h);
        file_close(h);
    }
    sound_play();
}

void savediskstate() {
    rom_t *r = attached();
    if (!r || disksides(r) == 0) return;
    static const char *const box[] = {"Saving disk changes...", "Please wait.", nullptr};
    drawbox(box);
    sound_pause();
    char name[1024];
    makestatefilename(name, STATE_DISK);
    log_message("save state: filename = '%s'\n", name);
    write_state_file(name, nes_savediskstate);
    sound_play();
}

void loaddiskstate() {
    rom_t *r = attached();
    if (!r || disksides(r) == 0) return;
    static const char *const box[] = {"Loading disk changes...", "Please wait.", nullptr};
    drawbox(box);
    sound_pause();
    char name[1024];
    makestatefilename(name, STATE_DISK);
    log_message("load disk state: filename = '%s'\n", name);
    int h = file_open(name, "rb");
    if (h >= 0) {
        nes_loadstate(h);
        file_close(h);
    }
    sound_play();
}

namespace {
// Battery RAM as it was last read from or written to its file, so a flush writes only what changed.
std::vector<u8> sramshadow;
int sramframes;
bool sramfailing;

rom_t *battery_image() {
    rom_t *r = attached();
    return r && r->battery && r->sram && r->sramsize ? r : nullptr;
}

void remember_sram(const rom_t *r) {
    if (r)
        sramshadow.assign(r->sram, r->sram + r->sramsize);
    else
        sramshadow.clear();
    sramframes = 0;
}

bool sram_changed(const rom_t *r) {
    return sramshadow.size() != r->sramsize || std::memcmp(sramshadow.data(), r->sram, r->sramsize) != 0;
}

// The flash save: the image whose flash save was read at its load, and the flash's change count when it was
// last read or written.
const rom_t *flashrom;
u32 flashsaved;
bool flashfailing;

rom_t *flash_image() {
    rom_t *r = attached();
    return r && r == flashrom ? r : nullptr;
}

int write_flash(int file) { return flash_savefile(file, attached()); }

void saveflash() {
    rom_t *r = flash_image();
    if (!r) return;
    char name[1024];
    makestatefilename(name, STATE_FLASH);
    log_message("save flash: filename = '%s'\n", name);
    const u32 now = flash_changes();
    if (write_state_file(name, write_flash) != 0) {
        if (!flashfailing) log_error("save flash: error writing '%s', please check disk space and state path\n", name);
        flashfailing = true;
        return;
    }
    flashfailing = false;
    flashsaved = now;
}

void loadflash() {
    rom_t *r = attached();
    flashrom = r && flash_onboard(r) ? r : nullptr;
    flashfailing = false;
    flashsaved = flash_changes();
    if (!flashrom) return;
    char name[1024];
    makestatefilename(name, STATE_FLASH);
    int h = file_open(name, "rb");
    if (h < 0) return;
    log_message("load flash: filename = '%s'\n", name);
    u32 owner = 0;
    const int result = flash_loadfile(h, r, &owner);
    file_close(h);
    if (result == 1) log_message("load flash: '%s' is damaged, ignored\n", name);
    if (result == 2) {
        // Another version of the game under the same name: its save stays whole under a name of its own.
        char aside[1100];
        std::snprintf(aside, sizeof(aside), "%s.%08X", name, static_cast<unsigned>(owner));
        log_message("load flash: '%s' belongs to another image, kept as '%s'\n", name, aside);
        std::rename(name, aside);
    }
    flashsaved = flash_changes();
}
}  // namespace

void savesramstate() {
    rom_t *r = battery_image();
    if (!r) return;
    char name[1024];
    makestatefilename(name, STATE_SRAM);
    log_message("save battery ram: filename = '%s'\n", name);
    if (write_state_file(name, nes_savesramstate) != 0) {
        // Tried again at the next flush; said once, not every few seconds while the disk stays full.
        if (!sramfailing)
            log_error("save battery ram: error writing '%s', please check disk space and state path\n", name);
        sramfailing = true;
        return;
    }
    sramfailing = false;
    remember_sram(r);
}

void loadsramstate() {
    remember_sram(nullptr);
    sramfailing = false;
    loadflash();
    rom_t *r = battery_image();
    if (!r) return;
    char name[1024];
    makestatefilename(name, STATE_SRAM);
    int h = file_open(name, "rb");
    if (h >= 0) {
        log_message("load battery ram: filename = '%s'\n", name);
        if (nes_loadsramstate(h) != 0) log_message("load battery ram: '%s' is damaged, ignored\n", name);
        file_close(h);
    }
    remember_sram(r);
}

void sramstate_flush() {
    rom_t *r = battery_image();
    if (r && sram_changed(r)) savesramstate();
    if (flash_image() && flash_changes() != flashsaved) saveflash();
    sramframes = 0;
}

void sramstate_frame() {
    if ((sramshadow.empty() && !flash_image()) || ++sramframes < SRAM_FLUSHFRAMES) return;
    sramstate_flush();
}
