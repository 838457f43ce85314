// The native calls. Disk layout within a side: bytes 0-55 the disk information block, 56-57 the file count
// block; then per file, from the position P one byte before it: P+1 block code 3, P+2 file number, P+3 id,
// P+4..11 name, P+12..13 load address, P+14..15 size, P+16 kind (0 CPU memory), P+17 block code 4, P+18 data.
// Every walk and copy stays inside the side and inside the CPU or PPU address space, whatever the disk says.
#include "fds/hle_fds_calls.hpp"

#include <array>
#include <cstdlib>
#include <cstring>

#include "cart/rom.hpp"
#include "cpu/dead6502.hpp"
#include "fds/fds.hpp"
#include "fds/nes_fds.hpp"
#include "machine/nes.hpp"
#include "platform/video.hpp"
#include "ppu/io.hpp"
#include "shell/log.hpp"

// Does the work of the disk BIOS routines natively: loading and writing files on the disk image,
// filling and copying memory, feeding the PPU and reading the pads. hle_call picks a routine from
// a table by number. Routines take their arguments from the CPU registers, from zero page or from
// words placed inline after the game's JSR, and those with inline words must move the return
// address past them. Disk routines fetch the current side and walk its files with file_at and
// after. Results go back through registers, CPU memory and PPU memory.
int hle_introstate;

namespace {

// Serves twice: byte 57 holds the file count, and it is also the position P of the first file,
// whose header block starts at byte 58.
constexpr u32 first_file = 57;
// Bounds the id list of a load, so a list without its $FF end mark stops after twenty entries.
constexpr int max_ids = 20;
// A data structure longer than this is damaged (the longest real one is a screen of a few hundred entries).
constexpr int max_ppu_entries = 4096;

dead6502data_t &cpu() { return nes->cpu; }
u8 rd(u32 a) { return dead6502_read(a & 0xFFFF); }
void wr(u32 a, u8 v) { dead6502_write(a & 0xFFFF, v); }
// The second address is masked in rd, so a word at $FFFF takes its high byte from $0000.
u16 rdword(u32 a) { return static_cast<u16>(rd(a) | rd(a + 1) << 8); }
u8 ppureg_read(int r) { return ppu_read(0x2000u + r); }
void ppureg_write(int r, u8 v) { ppu_write(0x2000u + r, v); }

// The game's return address, on top of the stack when the BIOS routine made the call.
u16 retaddr() {
    // The stack pointer names the next free byte, so the last JSR left its low byte at S+1 and its
    // high byte at S+2. Masking keeps both inside page 1 when S is near $FF.
    const u8 s = cpu().s;
    return static_cast<u16>(rd(0x100u + ((s + 1) & 0xFF)) | rd(0x100u + ((s + 2) & 0xFF)) << 8);
}
// RTS adds one to what it pulls, so the address stored is that of the last inline byte. For a JSR
// at $6000 with two words, retaddr gives $6002, the words lie at $6003-$6006, and storing $6006
// resumes the game at $6007.
void setretaddr(u16 r) {
    const u8 s = cpu().s;
    wr(0x100u + ((s + 1) & 0xFF), static_cast<u8>(r));
    wr(0x100u + ((s + 2) & 0xFF), static_cast<u8>(r >> 8));
}
// Word n (0, 1) of the inline parameters.
u16 param(u16 r, int n) { return rdword(static_cast<u16>(r + 1 + 2 * n)); }

// A decoded header. The name is made printable for the log, so code that needs the bytes on the
// disk takes them from the side itself.
struct file_t {
    u32 p;  // one byte before the header block
    u8 id, kind;
    char name[9];
    u16 load, size;
};

// The file whose position is p; false when its header would leave the side. Data sizes are cut at the side's
// end, so nothing ever reads past it.
bool file_at(const u8 *side, u32 p, file_t &f) {
    // The 18 bytes up to the data must fit. A false return leaves f untouched and ends the walks
    // below.
    if (p + 18 > FDS_SIDESIZE) return false;
    f.p = p;
    f.id = side[p + 3];
    std::memcpy(f.name, side + p + 4, 8);
    f.name[8] = 0;
    for (int i = 0; i < 8; i++)
        if (static_cast<u8>(f.name[i]) < 32 || static_cast<u8>(f.name[i]) > 126) f.name[i] = '.';
    f.load = static_cast<u16>(side[p + 12] | side[p + 13] << 8);
    f.size = static_cast<u16>(side[p + 14] | side[p + 15] << 8);
    f.kind = side[p + 16];
    // A file at P = 65000 has room for 65500 - 65018 = 482 bytes, so a header claiming 1000 is cut
    // to 482.
    if (p + 18 + f.size > FDS_SIDESIZE) f.size = static_cast<u16>(FDS_SIDESIZE - (p + 18));
    return true;
}

// Gives the next file's P, which is the last data byte of this one: 16 bytes of data at P = 57
// occupy 75-90, so the next P is 90.
u32 after(const file_t &f) { return f.p + 17 + f.size; }

void copy_file(const u8 *side, const file_t &f) {
    const u8 *data = side + f.p + 18;
    for (u32 i = 0; i < f.size; i++) {
        // Kept in 32 bits so that running off the end is seen instead of wrapping: a file of $20
        // bytes loading at $FFF0 stores 16 and stops.
        const u32 a = static_cast<u32>(f.load) + i;
        if (f.kind == 0) {
            if (a > 0xFFFF) break;
            wr(a, data[i]);
        } else {
            if (a > 0x3FFF) break;
            ppumem_write(a, data[i]);
        }
    }
    fdsdrive |= 1;
}

// A call that finds no disk in the drive answers as the BIOS does: error $01, nothing loaded.
void no_disk(const char *call, u16 r, int params) {
    log_message("%s: no disk in the drive\n", call);
    setretaddr(static_cast<u16>(r + params));
    cpu().a = 1;
}

// Two inline words: the address of the wanted disk's id and that of the file id list. Files are
// copied in disk order, not list order, and Y returns how many were copied, with A = 0.
void hle_loadfiles() {
    const u16 r = retaddr();
    const u16 addr1 = param(r, 0), addr2 = param(r, 1);
    log_message("loadfiles: addr1,2 = $%04X, $%04X\n", addr1, addr2);
    const u8 diskid = rd(addr1);
    std::array<u8, max_ids> ids{};
    int nids = 0;
    for (; nids < max_ids; nids++) {
        ids[nids] = rd(static_cast<u16>(addr2 + nids));
        log_message("loadfiles: id list[%d] = $%02X\n", nids, ids[nids]);
        if (ids[nids] == 0xFF) break;
    }
    log_message("loadfiles: disk id required = %d, disknum = %d\n", diskid, disknum);
    const u8 *side = fds_side();
    if (!side) return no_disk("loadfiles", r, 4);
    int loaded = 0;
    const int count = side[first_file];
    file_t f;
    // An empty list asks for the boot files.
    if (ids[0] == 0xFF) {
        log_message("loadfiles: hack!  fileidlist[0]==$FF!  resetting disknum to 0!!!@!@@121112\n");
        fds_setdisk(0);
        for (u32 p = first_file, i = 0; i < static_cast<u32>(count) && file_at(side, p, f); i++, p = after(f)) {
            // Byte 25 of the side is the highest id to boot: with 15 there, id 15 is loaded and id
            // 16 is skipped.
            if (f.id > side[25]) continue;
            log_message("loadfiles: loading boot file '%s', id %d, size $%X, load addr $%04X\n", f.name, f.id, f.size,
                        f.load);
            copy_file(side, f);
            loaded++;
        }
    } else {
        for (u32 p = first_file, i = 0; i < static_cast<u32>(count) && file_at(side, p, f); i++, p = after(f)) {
            log_message("loadfiles: checking file '%s', id $%X, size $%X, load addr $%04X\n", f.name, f.id, f.size,
                        f.load);
            // There is no break after a match, so an id listed twice copies its file twice and
            // counts twice.
            for (int k = 0; k < nids && ids[k] != 0xFF; k++) {
                if (ids[k] != f.id) continue;
                log_message("loadfiles: loading file '%s', id $%X, size $%X, load addr $%04X\n", f.name, f.id, f.size,
                            f.load);
                copy_file(side, f);
                loaded++;
            }
        }
    }
    setretaddr(static_cast<u16>(r + 4));
    log_message("loadfiles: loaded %d files\n", loaded);
    cpu().y = static_cast<u8>(loaded);
    cpu().a = 0;
}

// Two inline words, of which the second points at a 17-byte description: id, name, load address,
// size and kind as they go on the disk (14 bytes), then the source address and the source kind.
// The new file goes after the first n files of the side.
void hle_writefile() {
    const u16 r = retaddr();
    log_message("writefile: retaddr = $%04X\n", r);
    log_message("writefile: diskid addr = $%04X\n", param(r, 0));
    const u16 headeraddr = param(r, 1);
    log_message("writefile: fileheader list addr = $%04X\n", headeraddr);
    // A side the image lacks is never folded onto another side's data.
    u8 *side = fds_side();
    if (!side) return no_disk("hle_writefile", r, 4);
    setretaddr(static_cast<u16>(r + 4));
    u32 n = side[first_file];
    // Y = $FF appends after the files present. Another value keeps that many: with five files and
    // Y = 2 the new one becomes number 2, the count becomes 3, and the later files drop out of it.
    if (cpu().y != 0xFF) n = cpu().y;
    wr(0x0006, static_cast<u8>(n));
    u32 p = first_file;
    file_t f;
    for (u32 i = 0; i < n; i++) {
        if (!file_at(side, p, f)) break;
        p = after(f);
    }
    log_message("hle writefile: disk data pos = %u\n", static_cast<u32>(disknum) * FDS_SIDESIZE + p);
    u8 header[17];
    for (int i = 0; i < 17; i++) header[i] = rd(static_cast<u16>(headeraddr + i));
    // Same test as in file_at, so a walk above that stopped early at the end of the side also ends
    // here, with nothing written to the disk.
    if (p + 18 > FDS_SIDESIZE) {
        log_message("hle_writefile: no room on the side for another file\n");
        cpu().a = 0x29;
        return;
    }
    u32 size = static_cast<u32>(header[11] | header[12] << 8);
    if (p + 18 + size > FDS_SIDESIZE) {
        log_message("hle_writefile: file of $%X bytes cut at the end of the side\n", size);
        size = FDS_SIDESIZE - (p + 18);
    }
    // Proper block codes, so the maker's BIOS can read the file back as well.
    side[p + 1] = 3;
    side[p + 2] = static_cast<u8>(n);
    // The description has the disk's own layout from the id on, so one copy fills P+3 to P+16.
    std::memcpy(side + p + 3, header, 14);
    side[p + 17] = 4;
    const u16 source = static_cast<u16>(header[14] | header[15] << 8);
    for (u32 i = 0; i < size; i++) {
        const u32 a = source + i;
        if (header[16] == 0) {
            if (a > 0xFFFF) break;
            side[p + 18 + i] = rd(a);
        } else {
            if (a > 0x3FFF) break;
            side[p + 18 + i] = ppumem_read(a);
        }
    }
    // The count is raised only once header and data are in place.
    side[first_file] = static_cast<u8>(n + 1);
    wr(0x0006, static_cast<u8>(n + 1));
    fdsdrive |= 2;
    p = first_file;
    // Goes up to and including n, so the log also lists the file just written.
    for (u32 i = 0; i <= n && file_at(side, p, f); i++, p = after(f))
        log_message("hle_writefile: checking file '%s', id $%X, size $%X, load addr $%04X\n", f.name, f.id, f.size,
                    f.load);
    wr(0x0005, 0xFF);
    cpu().a = 0;
    cpu().x = 0;
    // Clears N and sets Z to match A = 0, since no 6502 load sets the flags here.
    cpu().p = static_cast<u8>((cpu().p & ~0x80) | 0x02);
}

// Fills a table at the inline address: 7 bytes of the disk header, 3 side flags, the file count, 9
// bytes per file (id and raw name) and a 2-byte position. Three files take 11 + 27 + 2 = 40 bytes.
void hle_getdiskinfo() {
    const u16 r = retaddr();
    const u16 d = param(r, 0);
    log_message("hle_getdiskinfo: ptr dataaddr = $%04X\n", r);
    log_message("hle_getdiskinfo: dataaddr = $%04X\n", d);
    const u8 *side = fds_side();
    if (!side) return no_disk("hle_getdiskinfo", r, 2);
    setretaddr(static_cast<u16>(r + 2));
    for (int i = 0; i < 7; i++) wr(d + i, side[15 + i]);
    // Spreads one value over three bytes: 1 is stored as 0, 1, 0, and a value above 2 as three
    // zeros.
    for (int i = 0; i < 3; i++) wr(d + 7 + i, side[22] == i ? 1 : 0);
    const int count = side[first_file];
    wr(d + 10, static_cast<u8>(count));
    u32 p = first_file, out = d + 11;
    file_t f;
    for (int i = 0; i < count && file_at(side, p, f); i++, p = after(f)) {
        wr(out++, f.id);
        for (int k = 0; k < 8; k++) wr(out++, side[f.p + 4 + k]);
    }
    const u32 pos = static_cast<u32>(disknum) * FDS_SIDESIZE + p;
    // High byte first, the reverse of the 6502's own order.
    wr(out, static_cast<u8>(pos >> 8));
    wr(out + 1, static_cast<u8>(pos));
    cpu().a = 0;
}

// Copies X tiles of 16 bytes to PPU memory. Y and the high four bits of A form the address, bits
// 2-3 of A choose how the two bit planes are made, and bit 0 the fill byte. Y = $10 with A = $25
// writes from $1020, the low plane from memory and the high plane as $FF.
void hle_cputoppucpy() {
    const u16 r = retaddr();
    u16 source = param(r, 0);
    setretaddr(static_cast<u16>(r + 2));
    const u8 a = cpu().a;
    const int units = cpu().x;
    log_message("hle cputoppucpy: tmp1 = $%04X\n", r);
    log_message("hle cputoppucpy: cpuaddr = $%04X, units = %d\n", source, units);
    if (a & 2) log_message("hle cputoppucpy: read from ppu not supported\n");
    u32 ppuaddr = static_cast<u32>(cpu().y) * 256 + (a & 0xF0);
    const u8 fill = (a & 1) ? 0xFF : 0;
    const int mode = a & 0x0C;
    for (int t = 0; t < units; t++) {
        log_message("hle cputoppucpy: ppu,cpu addr = $%04X,$%04X, mode = %X\n", ppuaddr & 0x3FFF, source, mode);
        for (int i = 0; i < 8; i++) {
            const u32 lo = (ppuaddr + i) & 0x3FFF, hi = (ppuaddr + 8 + i) & 0x3FFF;
            switch (mode) {
                case 0:
                    ppumem_write(lo, rd(static_cast<u16>(source + i)));
                    ppumem_write(hi, rd(static_cast<u16>(source + 8 + i)));
                    break;
                case 4:
                    ppumem_write(lo, rd(static_cast<u16>(source + i)));
                    ppumem_write(hi, fill);
                    break;
                case 8:
                    ppumem_write(lo, fill);
                    ppumem_write(hi, rd(static_cast<u16>(source + i)));
                    break;
                default: {
                    const u8 b = rd(static_cast<u16>(source + i));
                    // The high plane takes the source and the low plane the same byte, inverted
                    // when the fill is $FF.
                    ppumem_write(lo, fill ^ b);
                    ppumem_write(hi, b);
                    break;
                }
            }
        }
        // Only mode 0 reads both planes from memory; the others use 8 source bytes per tile.
        source = static_cast<u16>(source + (mode == 0 ? 16 : 8));
        ppuaddr += 16;
    }
}

// The PPU control register cannot be read back, so its value is kept at $00FF. Changing bit 2 in
// both places leaves the other control bits alone and the copy in step.
void set_increment(bool by32) {
    u8 shadow = rd(0x00FF);
    shadow = by32 ? static_cast<u8>(shadow | 4) : static_cast<u8>(shadow & ~4);
    wr(0x00FF, shadow);
    ppureg_write(0, shadow);
}

// The register takes the high byte first. Which half a write sets depends on a toggle shared with
// the scroll register, so callers in mid-frame work read register 2 beforehand to reset it.
void set_ppuaddr(u32 a) {
    ppureg_write(6, static_cast<u8>(a >> 8));
    ppureg_write(6, static_cast<u8>(a));
}

// Runs a list of PPU writes found at the inline address. An entry is address high, address low, a
// control byte and data; an opcode with bit 7 set ends the list, $4C calls a sub-list and $60
// returns from one. The bytes 21 08 43 24 store $24 three times from $2108.
void hle_ppudataproc() {
    const u16 r = retaddr();
    const u8 s = cpu().s;
    u16 at = param(r, 0);
    int entries = 0;
    // Calls and returns count as entries too, so a list that jumps to itself also ends at the
    // limit.
    for (;; entries++) {
        if (entries == max_ppu_entries) {
            log_message("hle ppudataprsr: more than %d entries, structure at $%04X damaged\n", max_ppu_entries,
                        param(r, 0));
            break;
        }
        ppureg_read(2);
        const u8 op = rd(at);
        if (op & 0x80) {
            log_message("hle ppudataprsr: end opcode @ $%04X = $%02X\n", at, op);
            break;
        }
        if (op == 0x4C) {
            log_message("ppu data jsr\n");
            const u16 back = static_cast<u16>(at + 3), to = rdword(static_cast<u16>(at + 1));
            // High byte first, like a JSR, so that the $60 entry pops low and then high. The
            // address pushed is the next entry itself, with no RTS-style adjustment.
            dead6502_push(static_cast<u8>(back >> 8));
            dead6502_push(static_cast<u8>(back));
            log_message("jsr: old addr, new addr = $%04X, $%04X\n", back, to);
            at = to;
            continue;
        }
        if (op == 0x60) {
            log_message("ppu data rts\n");
            const u8 lo = dead6502_pop(), hi = dead6502_pop();
            wr(0x0000, lo);
            wr(0x0001, hi);
            at = static_cast<u16>(lo | hi << 8);
            continue;
        }
        const u8 lo = rd(static_cast<u16>(at + 1)), ctl = rd(static_cast<u16>(at + 2));
        const bool filling = (ctl & 0x40) != 0;
        log_message("hle ppudataprsr: opcode @ $%04X = $%02X\n", at, op);
        log_message("hle ppudataprsr: %s data (addr=$%04X,data=$%02X)\n", filling ? "filling" : "copying", op << 8 | lo,
                    rd(static_cast<u16>(at + 3)));
        // Bit 7 of the control byte runs the data down a column: the address moves by 32 instead
        // of 1.
        set_increment(ctl & 0x80);
        set_ppuaddr(static_cast<u32>(op) << 8 | lo);
        // Six bits cannot hold 64, so a count of 0 stands for it.
        const int count = (ctl & 0x3F) ? (ctl & 0x3F) : 64;
        if (filling) {
            const u8 v = rd(static_cast<u16>(at + 3));
            for (int i = 0; i < count; i++) ppureg_write(7, v);
            // A filled entry is 4 bytes long whatever its count; a copied one is 3 plus the count.
            at = static_cast<u16>(at + 4);
        } else {
            for (int i = 0; i < count; i++) ppureg_write(7, rd(static_cast<u16>(at + 3 + i)));
            at = static_cast<u16>(at + 3 + count);
        }
    }
    // A structure's unbalanced call must not cost the game its own return address.
    cpu().s = s;
    setretaddr(static_cast<u16>(r + 2));
}

// A is the high byte of the PPU address and X the value. From $20 up a whole name table is filled
// and Y goes to its attributes; below that Y is the number of 256-byte pages.
void hle_vramfill() {
    const u8 a = cpu().a, x = cpu().x, y = cpu().y;
    log_message("hle vramfill: a = %X, x = %X, y = %X\n", a, x, y);
    wr(0x0000, a);
    wr(0x0001, x);
    wr(0x0002, y);
    ppureg_read(2);
    set_increment(false);
    set_ppuaddr(static_cast<u32>(a) << 8);
    if (a >= 0x20) {
        // These 1024 bytes cover the attribute table as well, which the loop further down then
        // overwrites.
        for (int i = 0; i < 4 * 256; i++) ppureg_write(7, x);
        ppureg_read(2);
        ppureg_write(0, rd(0x00FF));
        // The last 64 bytes of the name table: A = $20 gives $23C0.
        set_ppuaddr(((a + 3u) << 8) + 0xC0);
        // The attribute table takes Y, as the maker's BIOS fills it; the tile value there would give the
        // screen palettes of whatever tile number the game cleared with.
        for (int i = 0; i < 64; i++) ppureg_write(7, y);
    } else {
        for (int i = 0; i < y * 256; i++) ppureg_write(7, x);
        ppureg_read(2);
        ppureg_write(0, rd(0x00FF));
    }
    cpu().x = 1;
}

void hle_memfill() {
    const u8 a = cpu().a;
    const u32 first = cpu().x, last = cpu().y;
    log_message("hle memfill: x = %X, y = %X\n", first, last);
    // Both pages are included: X = 2 and Y = 3 fill $0200-$03FF, and X above Y fills nothing. The
    // 32-bit counter lets the loop end when Y is $FF.
    for (u32 addr = first * 256; addr <= last * 256 + 255; addr++) wr(addr, a);
}

// Puts scroll and control back from their zero-page copies. The read comes first because it resets
// the write toggle, making $00FD the horizontal and $00FC the vertical scroll.
void hle_ppurestore() {
    ppureg_read(2);
    ppureg_write(5, rd(0x00FD));
    ppureg_write(5, rd(0x00FC));
    ppureg_write(0, rd(0x00FF));
}

void hle_rand() { cpu().a = static_cast<u8>(std::rand()); }

void hle_readctrlrs() {
    // Strobe high, then low: the pads latch on the falling edge and shift from there.
    const u8 shadow = rd(0x00FB);
    wr(0x4016, static_cast<u8>(shadow | 1));
    wr(0x4016, shadow);
    u8 r1 = 0, r2 = 0, r3 = 0;
    // The first read lands in bit 7: bits arriving as 1,0,0,0,0,0,0,1 make $81. Reading a port
    // also shifts it, so each port is read once per round and its bits are split afterwards.
    for (int bit = 7; bit >= 0; bit--) {
        const u8 a = rd(0x4016), b = rd(0x4017);
        r1 = static_cast<u8>(r1 | (a & 1) << bit);
        r2 = static_cast<u8>(r2 | ((a >> 1) & 1) << bit);
        r3 = static_cast<u8>(r3 | ((b | b >> 1) & 1) << bit);
    }
    wr(0x00F5, r1);
    wr(0x00F6, 0);
    wr(0x0000, r2);
    wr(0x0001, r3);
}

void hle_error() { log_message("hle_error!\n"); }

void hle_xferdone() {
    // Keeps bits 0 and 3 of the stored control value, sets 1, 2 and 5 and clears the rest: $C8
    // becomes $2E. The copy and the register get the same value.
    const u8 v = static_cast<u8>((rd(0x00FA) & 9) | 0x26);
    wr(0x00FA, v);
    wr(0x4025, v);
    cpu().a = 0;
    cpu().x = 0;
}

// Called repeatedly, it moves hle_introstate from 0 to 1 to 2 and stays there. The answer is a
// byte pushed on the 6502 stack, 0 for the first two calls and 1 from then on, which the calling
// routine has to pull.
void hle_intro() {
    if (hle_introstate == 0) {
        log_message("intro inited\n");
        // Control 0 makes the PPU address advance by 1, so the 16 writes below fill $3F00-$3F0F in
        // order.
        ppureg_write(0, 0);
        set_ppuaddr(0x3F00);
        ppureg_write(7, 0x1A);
        for (int i = 0; i < 15; i++) ppureg_write(7, 0x0F);
        hle_introstate = 1;
        dead6502_push(0);
    } else if (hle_introstate == 1) {
        log_message("intro starting up\n");
        hle_introstate = 2;
        dead6502_push(0);
    } else {
        dead6502_push(1);
    }
}

using call_t = void (*)();
// Numbers not listed stay null, which hle_call tests for. The table is built at compile time, so
// an index beyond HLE_CALLS would fail to compile.
constexpr std::array<call_t, HLE_CALLS> calls = [] {
    std::array<call_t, HLE_CALLS> t{};
    t[0x00] = hle_loadfiles;
    t[0x01] = hle_writefile;
    t[0x04] = hle_getdiskinfo;
    t[0x0C] = hle_ppurestore;
    t[0x0D] = hle_ppudataproc;
    t[0x0E] = hle_memfill;
    t[0x0F] = hle_vramfill;
    t[0x10] = hle_rand;
    t[0x11] = hle_cputoppucpy;
    t[0x12] = hle_readctrlrs;
    t[0x13] = hle_error;
    t[0x14] = hle_xferdone;
    t[0x1F] = hle_intro;
    return t;
}();
}  // namespace

void hle_call(int index) {
    // The mask keeps the index inside the table and acts as a modulo only while HLE_CALLS is a
    // power of two. A number without a routine does nothing.
    if (const call_t c = calls[static_cast<u32>(index) & (HLE_CALLS - 1)]) c();
}
