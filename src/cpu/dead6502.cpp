// The 6502 core: one instruction or interrupt entry per step, with exact per-instruction cycle counts.
// All accesses of an instruction happen at once when it runs; only the cycle total is exact.
#include "cpu/dead6502.hpp"

#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "shell/log.hpp"

static constexpr u8 FLAG_C = 0x01;
static constexpr u8 FLAG_Z = 0x02;
static constexpr u8 FLAG_I = 0x04;
static constexpr u8 FLAG_D = 0x08;
static constexpr u8 FLAG_B = 0x10;
static constexpr u8 FLAG_U = 0x20;
static constexpr u8 FLAG_V = 0x40;
static constexpr u8 FLAG_N = 0x80;

static dead6502data_t *data;
static int burn;        // charged at the start of the next step (sprite DMA, DMC fetches)
static int cyclesexec;  // cycles of the step in progress
static u16 addr;        // last effective address
static u8 value;        // last operand of a read-modify-write
static u16 addrtmp;     // last branch target
static u8 nztable[256];
static u8 cycletable[256];
static bool nmidelay;  // the pending NMI waits for one more instruction
// CLI, SEI and PLP change I after the interrupt poll on their own last cycles, so the instruction after
// them still runs under the old mask: an IRQ waits one more instruction after CLI, and one pending at SEI
// is still taken. 1: masked, 2: unmasked, for the check before the instruction at `irqpollpc` only.
static u8 irqpoll;
static u16 irqpollpc;
static bool (*irqheld)();  // whether a source still holds the IRQ line when one is taken
static u8 irqcycles = 7;
static u8 nmicycles = 7;
// The clock at which the run loop's quick steps stop. Whatever needs a look between steps clears it:
// cycles to burn, an interrupt that may now be taken, an unimplemented opcode, a taken branch back over
// one two-byte instruction (perhaps a wait loop). So the quick steps test none of these.
static u32 runlimit;
static bool yielded;   // the run asks `reached` again after this step
static u32 stepflags;  // DEAD6502_BADOPCODE after an unimplemented opcode, until the step reports it
// The wait loop that last ran at once. Games wait in one loop for most of a frame and the line events
// interrupt it twice a line; going back in checks only what can have changed since: the page and the
// four bytes, the value read, and the registers, which a round leaves as they were.
static struct {
    u32 pc;  // start; none above $FFFF
    const u8 *page;
    u8 code[4];
    u8 axys[4];
    u8 p, value, pointer, branchcycles;
} waitcache = {0x10000, nullptr, {}, {}, 0, 0, 0, 0};

// ---- Access paths --------------------------------------------------------------------------------
// A page with a pointer is read and written straight, one with a handler through it; below $2000 the
// page is work RAM, 2 KB mirrored, which the page's offset mask takes care of.

static constexpr u32 pagemask[16] = {0x7FF, 0x7FF, 0xFFF, 0xFFF, 0xFFF, 0xFFF, 0xFFF, 0xFFF,
                                     0xFFF, 0xFFF, 0xFFF, 0xFFF, 0xFFF, 0xFFF, 0xFFF, 0xFFF};

static inline u8 rd(u32 a) {
    const u32 page = a >> 12;
    if (const u8 *p = data->readpages[page]) return p[a & pagemask[page]];
    if (const readfunc_t f = data->readfuncs[page]) return f(a);
    return 0;
}

// Executing from an empty page reads 0, which runs BRK.
static inline u8 oprd(u32 a) {
    const u32 page = a >> 12;
    if (const u8 *p = data->opreadpages[page]) return p[a & pagemask[page]];
    if (const readfunc_t f = data->opreadfuncs[page]) return f(a);
    return 0;
}

static inline void wr(u32 a, u8 v) {
    const u32 page = a >> 12;
    if (u8 *p = data->writepages[page]) {
        p[a & pagemask[page]] = v;
        return;
    }
    if (const writefunc_t f = data->writefuncs[page]) f(a, v);
}

// Zero page and the fast stack operations go straight to the work RAM behind page 0.
// A read whose value is dropped: only a page with a handler can notice it (the PPU and I/O registers).
static inline void dummyrd(u32 a) {
    const u32 page = a >> 12;
    if (!data->readpages[page])
        if (const readfunc_t f = data->readfuncs[page]) f(a);
}

// A read-modify-write stores the value it read before the result; only a handler can see the first.
static inline void wr2(u32 a, u8 old, u8 v) {
    const u32 page = a >> 12;
    if (u8 *p = data->writepages[page]) {
        p[a & pagemask[page]] = v;
        return;
    }
    if (const writefunc_t f = data->writefuncs[page]) {
        f(a, old);
        f(a, v);
    }
}

static inline u8 zprd(u32 a) { return data->readpages[0][a]; }
static inline void zpwr(u32 a, u8 v) { data->writepages[0][a] = v; }
static inline void push_ram(u8 v) { data->writepages[0][0x100 + data->s--] = v; }
static inline u8 pull_ram() { return data->readpages[0][0x100 + ++data->s]; }

static inline void push(u8 v) {
    wr(0x100u + data->s, v);
    data->s--;
}

static inline u8 pull() {
    data->s++;
    return rd(0x100u + data->s);
}

static inline u8 fetch8() { return rd(data->pc++); }

// Both bytes from one mapped page when they are in it; through rd otherwise.
static inline u16 fetch16() {
    dead6502data_t *const d = data;
    const u32 pc = d->pc;
    const u8 *const page = d->readpages[pc >> 12];
    if (page && (pc & 0xFFF) != 0xFFF) {
        const u32 mask = pagemask[pc >> 12];
        d->pc = static_cast<u16>(pc + 2);
        return static_cast<u16>(page[pc & mask] | page[(pc + 1) & mask] << 8);
    }
    const u8 lo = fetch8();
    const u8 hi = fetch8();
    return static_cast<u16>(lo | hi << 8);
}

static inline u16 readword(u32 a) { return static_cast<u16>(rd(a) | rd(a + 1) << 8); }

static inline u16 zpword(u8 pointer) {
    return static_cast<u16>(zprd(pointer) | zprd(static_cast<u8>(pointer + 1)) << 8);
}

// ---- Addressing modes ----------------------------------------------------------------------------
// Reads pay a cycle when the index carries into the high byte, and that cycle reads the address before
// the carry; stores and read-modify-writes always make that read and never pay.

static inline u16 indexed(u16 base, u8 index, bool penalty) {
    const u16 target = static_cast<u16>(base + index);
    const u16 unfixed = static_cast<u16>((base & 0xFF00) | (target & 0xFF));
    if (!penalty) {
        dummyrd(unfixed);
    } else if (unfixed != target) {
        cyclesexec++;
        dummyrd(unfixed);
    }
    return target;
}

// The index register is read after the operand fetch, so nothing is kept across a fetch handler.
template <u8 M>
static inline u16 effective(bool penalty) {
    if constexpr (M == MODE_ZPG) {
        return fetch8();
    } else if constexpr (M == MODE_ZPX || M == MODE_ZPY || M == MODE_INX) {
        const u8 base = fetch8();
        const u8 pointer = static_cast<u8>(base + (M == MODE_ZPY ? data->y : data->x));
        if constexpr (M == MODE_INX)
            return zpword(pointer);
        else
            return pointer;
    } else if constexpr (M == MODE_ABS) {
        return fetch16();
    } else if constexpr (M == MODE_ABX || M == MODE_ABY) {
        const u16 base = fetch16();
        return indexed(base, M == MODE_ABX ? data->x : data->y, penalty);
    } else if constexpr (M == MODE_INY) {
        const u16 base = zpword(fetch8());
        return indexed(base, data->y, penalty);
    } else {
        static_assert(M == MODE_ABS, "mode has no effective address");
    }
}

template <u8 M>
static constexpr bool zeropage = M == MODE_ZPG || M == MODE_ZPX || M == MODE_ZPY;

template <u8 M>
static inline u8 load() {
    if constexpr (M == MODE_IMM) {
        return fetch8();
    } else {
        addr = effective<M>(true);
        if constexpr (zeropage<M>)
            return zprd(addr);
        else
            return rd(addr);
    }
}

// The register is read once the address is known, so nothing is kept across a fetch handler.
template <u8 M, u8 dead6502data_t::*R>
static inline void store() {
    addr = effective<M>(false);
    if constexpr (zeropage<M>)
        zpwr(addr, data->*R);
    else
        wr(addr, data->*R);
}

// The value read is written back before the result (boards with serial registers and the PPU data
// port see both writes); zero page is plain RAM, where the first write cannot be seen.
template <u8 M, u8 (*F)(u8)>
static inline void rmw() {
    if constexpr (M == MODE_ACC) {
        data->a = F(data->a);
    } else {
        addr = effective<M>(false);
        if constexpr (zeropage<M>) {
            value = zprd(addr);
            zpwr(addr, F(value));
        } else {
            value = rd(addr);
            wr2(addr, value, F(value));
        }
    }
}

// Taken when the flag is `set`. The flag is looked at after the fetch, so nothing is kept across it.
template <u8 FLAG, bool set>
static inline void branch() {
    const i8 offset = static_cast<i8>(fetch8());
    if (((data->p & FLAG) != 0) != set) return;
    addrtmp = static_cast<u16>(data->pc + offset);
    cyclesexec += ((addrtmp ^ data->pc) & 0xFF00) ? 2 : 1;
    data->pc = addrtmp;
    if (offset == -4) runlimit = 0;
}

// ---- Operations ----------------------------------------------------------------------------------

static inline void setnz(u8 v) { data->p = static_cast<u8>((data->p & 0x7D) | nztable[v]); }

// The console's 6502 has no decimal mode: D is kept but never consulted.
static inline void adc(u8 m) {
    const u32 a = data->a;
    const u32 sum = a + m + (data->p & FLAG_C);
    u8 p = data->p & static_cast<u8>(~(FLAG_C | FLAG_V));
    if (sum > 0xFF) p |= FLAG_C;
    if ((sum ^ a) & (m ^ sum) & 0x80) p |= FLAG_V;
    data->p = p;
    data->a = static_cast<u8>(sum);
    setnz(data->a);
}

static inline void sbc(u8 m) {
    const u32 a = data->a;
    const u32 diff = (a - m - ((data->p & FLAG_C) ? 0 : 1)) & 0xFFFF;
    u8 p = data->p & static_cast<u8>(~(FLAG_C | FLAG_V));
    if ((diff & 0xFF00) == 0) p |= FLAG_C;
    if ((m ^ a) & (diff ^ a) & 0x80) p |= FLAG_V;
    data->p = p;
    data->a = static_cast<u8>(diff);
    setnz(data->a);
}

static inline void compare(u8 reg, u8 m) {
    data->p = static_cast<u8>((data->p & ~FLAG_C) | (reg >= m ? FLAG_C : 0));
    setnz(static_cast<u8>(reg - m));
}

static inline void and_(u8 m) { setnz(data->a &= m); }
static inline void ora(u8 m) { setnz(data->a |= m); }
static inline void eor(u8 m) { setnz(data->a ^= m); }
static inline void lda(u8 m) { setnz(data->a = m); }
static inline void ldx(u8 m) { setnz(data->x = m); }
static inline void ldy(u8 m) { setnz(data->y = m); }
static inline void cmp(u8 m) { compare(data->a, m); }
static inline void cpx(u8 m) { compare(data->x, m); }
static inline void cpy(u8 m) { compare(data->y, m); }

static inline void bit(u8 m) {
    data->p = static_cast<u8>((data->p & 0x3D) | (m & 0xC0) | ((data->a & m) ? 0 : FLAG_Z));
}

static inline void setcarry(bool c) { data->p = static_cast<u8>((data->p & ~FLAG_C) | (c ? FLAG_C : 0)); }

static u8 asl(u8 v) {
    setcarry(v & 0x80);
    const u8 r = static_cast<u8>(v << 1);
    setnz(r);
    return r;
}

static u8 lsr(u8 v) {
    setcarry(v & 1);
    const u8 r = v >> 1;
    setnz(r);
    return r;
}

static u8 rol(u8 v) {
    const u8 r = static_cast<u8>(v << 1 | (data->p & FLAG_C));
    setcarry(v & 0x80);
    setnz(r);
    return r;
}

static u8 ror(u8 v) {
    const u8 r = static_cast<u8>(v >> 1 | (data->p & FLAG_C) << 7);
    setcarry(v & 1);
    setnz(r);
    return r;
}

static u8 inc(u8 v) {
    const u8 r = static_cast<u8>(v + 1);
    setnz(r);
    return r;
}

static u8 dec(u8 v) {
    const u8 r = static_cast<u8>(v - 1);
    setnz(r);
    return r;
}

// Interrupt entry and BRK push through the general path, so a mapped stack page would see them.
static inline void enter(u16 vector) {
    push(static_cast<u8>(data->pc >> 8));
    push(static_cast<u8>(data->pc));
    push(data->p);
    data->pc = readword(vector);
}

// ---- Handlers, one per opcode ----------------------------------------------------------------------

static void op_adc_abs() { adc(load<MODE_ABS>()); }
static void op_adc_abx() { adc(load<MODE_ABX>()); }
static void op_adc_aby() { adc(load<MODE_ABY>()); }
static void op_adc_imm() { adc(load<MODE_IMM>()); }
static void op_adc_inx() { adc(load<MODE_INX>()); }
static void op_adc_iny() { adc(load<MODE_INY>()); }
static void op_adc_zpg() { adc(load<MODE_ZPG>()); }
static void op_adc_zpx() { adc(load<MODE_ZPX>()); }
static void op_and_abs() { and_(load<MODE_ABS>()); }
static void op_and_abx() { and_(load<MODE_ABX>()); }
static void op_and_aby() { and_(load<MODE_ABY>()); }
static void op_and_imm() { and_(load<MODE_IMM>()); }
static void op_and_inx() { and_(load<MODE_INX>()); }
static void op_and_iny() { and_(load<MODE_INY>()); }
static void op_and_zpg() { and_(load<MODE_ZPG>()); }
static void op_and_zpx() { and_(load<MODE_ZPX>()); }
static void op_asl_abs() { rmw<MODE_ABS, asl>(); }
static void op_asl_abx() { rmw<MODE_ABX, asl>(); }
static void op_asl_acc() { rmw<MODE_ACC, asl>(); }
static void op_asl_zpg() { rmw<MODE_ZPG, asl>(); }
static void op_asl_zpx() { rmw<MODE_ZPX, asl>(); }
static void op_bcc_rel() { branch<FLAG_C, false>(); }
static void op_bcs_rel() { branch<FLAG_C, true>(); }
static void op_beq_rel() { branch<FLAG_Z, true>(); }
static void op_bit_abs() { bit(load<MODE_ABS>()); }
static void op_bit_zpg() { bit(load<MODE_ZPG>()); }
static void op_bmi_rel() { branch<FLAG_N, true>(); }
static void op_bne_rel() { branch<FLAG_Z, false>(); }
static void op_bpl_rel() { branch<FLAG_N, false>(); }
static void op_bvc_rel() { branch<FLAG_V, false>(); }
static void op_bvs_rel() { branch<FLAG_V, true>(); }
static void op_cmp_abs() { cmp(load<MODE_ABS>()); }
static void op_cmp_abx() { cmp(load<MODE_ABX>()); }
static void op_cmp_aby() { cmp(load<MODE_ABY>()); }
static void op_cmp_imm() { cmp(load<MODE_IMM>()); }
static void op_cmp_inx() { cmp(load<MODE_INX>()); }
static void op_cmp_iny() { cmp(load<MODE_INY>()); }
static void op_cmp_zpg() { cmp(load<MODE_ZPG>()); }
static void op_cmp_zpx() { cmp(load<MODE_ZPX>()); }
static void op_cpx_abs() { cpx(load<MODE_ABS>()); }
static void op_cpx_imm() { cpx(load<MODE_IMM>()); }
static void op_cpx_zpg() { cpx(load<MODE_ZPG>()); }
static void op_cpy_abs() { cpy(load<MODE_ABS>()); }
static void op_cpy_imm() { cpy(load<MODE_IMM>()); }
static void op_cpy_zpg() { cpy(load<MODE_ZPG>()); }
static void op_dec_abs() { rmw<MODE_ABS, dec>(); }
static void op_dec_abx() { rmw<MODE_ABX, dec>(); }
static void op_dec_zpg() { rmw<MODE_ZPG, dec>(); }
static void op_dec_zpx() { rmw<MODE_ZPX, dec>(); }
static void op_eor_abs() { eor(load<MODE_ABS>()); }
static void op_eor_abx() { eor(load<MODE_ABX>()); }
static void op_eor_aby() { eor(load<MODE_ABY>()); }
static void op_eor_imm() { eor(load<MODE_IMM>()); }
static void op_eor_inx() { eor(load<MODE_INX>()); }
static void op_eor_iny() { eor(load<MODE_INY>()); }
static void op_eor_zpg() { eor(load<MODE_ZPG>()); }
static void op_eor_zpx() { eor(load<MODE_ZPX>()); }
static void op_inc_abs() { rmw<MODE_ABS, inc>(); }
static void op_inc_abx() { rmw<MODE_ABX, inc>(); }
static void op_inc_zpg() { rmw<MODE_ZPG, inc>(); }
static void op_inc_zpx() { rmw<MODE_ZPX, inc>(); }
static void op_lda_abs() { lda(load<MODE_ABS>()); }
static void op_lda_abx() { lda(load<MODE_ABX>()); }
static void op_lda_aby() { lda(load<MODE_ABY>()); }
static void op_lda_imm() { lda(load<MODE_IMM>()); }
static void op_lda_inx() { lda(load<MODE_INX>()); }
static void op_lda_iny() { lda(load<MODE_INY>()); }
static void op_lda_zpg() { lda(load<MODE_ZPG>()); }
static void op_lda_zpx() { lda(load<MODE_ZPX>()); }
static void op_ldx_abs() { ldx(load<MODE_ABS>()); }
static void op_ldx_aby() { ldx(load<MODE_ABY>()); }
static void op_ldx_imm() { ldx(load<MODE_IMM>()); }
static void op_ldx_zpg() { ldx(load<MODE_ZPG>()); }
static void op_ldx_zpy() { ldx(load<MODE_ZPY>()); }
static void op_ldy_abs() { ldy(load<MODE_ABS>()); }
static void op_ldy_abx() { ldy(load<MODE_ABX>()); }
static void op_ldy_imm() { ldy(load<MODE_IMM>()); }
static void op_ldy_zpg() { ldy(load<MODE_ZPG>()); }
static void op_ldy_zpx() { ldy(load<MODE_ZPX>()); }
static void op_lsr_abs() { rmw<MODE_ABS, lsr>(); }
static void op_lsr_abx() { rmw<MODE_ABX, lsr>(); }
static void op_lsr_acc() { rmw<MODE_ACC, lsr>(); }
static void op_lsr_zpg() { rmw<MODE_ZPG, lsr>(); }
static void op_lsr_zpx() { rmw<MODE_ZPX, lsr>(); }
static void op_ora_abs() { ora(load<MODE_ABS>()); }
static void op_ora_abx() { ora(load<MODE_ABX>()); }
static void op_ora_aby() { ora(load<MODE_ABY>()); }
static void op_ora_imm() { ora(load<MODE_IMM>()); }
static void op_ora_inx() { ora(load<MODE_INX>()); }
static void op_ora_iny() { ora(load<MODE_INY>()); }
static void op_ora_zpg() { ora(load<MODE_ZPG>()); }
static void op_ora_zpx() { ora(load<MODE_ZPX>()); }
static void op_rol_abs() { rmw<MODE_ABS, rol>(); }
static void op_rol_abx() { rmw<MODE_ABX, rol>(); }
static void op_rol_acc() { rmw<MODE_ACC, rol>(); }
static void op_rol_zpg() { rmw<MODE_ZPG, rol>(); }
static void op_rol_zpx() { rmw<MODE_ZPX, rol>(); }
static void op_ror_abs() { rmw<MODE_ABS, ror>(); }
static void op_ror_abx() { rmw<MODE_ABX, ror>(); }
static void op_ror_acc() { rmw<MODE_ACC, ror>(); }
static void op_ror_zpg() { rmw<MODE_ZPG, ror>(); }
static void op_ror_zpx() { rmw<MODE_ZPX, ror>(); }
static void op_sbc_abs() { sbc(load<MODE_ABS>()); }
static void op_sbc_abx() { sbc(load<MODE_ABX>()); }
static void op_sbc_aby() { sbc(load<MODE_ABY>()); }
static void op_sbc_imm() { sbc(load<MODE_IMM>()); }
static void op_sbc_inx() { sbc(load<MODE_INX>()); }
static void op_sbc_iny() { sbc(load<MODE_INY>()); }
static void op_sbc_zpg() { sbc(load<MODE_ZPG>()); }
static void op_sbc_zpx() { sbc(load<MODE_ZPX>()); }
static void op_sta_abs() { store<MODE_ABS, &dead6502data_t::a>(); }
static void op_sta_abx() { store<MODE_ABX, &dead6502data_t::a>(); }
static void op_sta_aby() { store<MODE_ABY, &dead6502data_t::a>(); }
static void op_sta_inx() { store<MODE_INX, &dead6502data_t::a>(); }
static void op_sta_iny() { store<MODE_INY, &dead6502data_t::a>(); }
static void op_sta_zpg() { store<MODE_ZPG, &dead6502data_t::a>(); }
static void op_sta_zpx() { store<MODE_ZPX, &dead6502data_t::a>(); }
static void op_stx_abs() { store<MODE_ABS, &dead6502data_t::x>(); }
static void op_stx_zpg() { store<MODE_ZPG, &dead6502data_t::x>(); }
static void op_stx_zpy() { store<MODE_ZPY, &dead6502data_t::x>(); }
static void op_sty_abs() { store<MODE_ABS, &dead6502data_t::y>(); }
static void op_sty_zpg() { store<MODE_ZPG, &dead6502data_t::y>(); }
static void op_sty_zpx() { store<MODE_ZPX, &dead6502data_t::y>(); }
static void op_brk_imp() {
    data->pc++;
    data->p |= FLAG_B;
    enter(0xFFFE);
    data->p |= FLAG_I;
}
static void op_jsr_abs() {
    const u16 target = fetch16();
    const u16 ret = static_cast<u16>(data->pc - 1);
    push_ram(static_cast<u8>(ret >> 8));
    push_ram(static_cast<u8>(ret));
    data->pc = target;
}
static void op_rts_imp() {
    const u8 lo = pull_ram();
    const u8 hi = pull_ram();
    data->pc = static_cast<u16>((lo | hi << 8) + 1);
}
static void op_rti_imp() {
    data->p = pull() | FLAG_U;
    const u8 lo = pull();
    const u8 hi = pull();
    data->pc = static_cast<u16>(lo | hi << 8);
    if (data->pending) runlimit = 0;
}
static void op_jmp_abs() { data->pc = fetch16(); }
// The pointer's high byte never carries: JMP ($10FF) reads $10FF and $1000.
static void op_jmp_ind() {
    const u16 pointer = fetch16();
    const u8 lo = rd(pointer);
    const u8 hi = rd((pointer & 0xFF00) | ((pointer + 1) & 0xFF));
    data->pc = static_cast<u16>(lo | hi << 8);
}
static void op_php_imp() { push(data->p | FLAG_B); }
// Before a change of I by CLI, SEI or PLP: the next check still sees the old mask. The next step always
// goes through the interrupt check, which spends the latch, so it never outlives the instruction after.
static inline void latchmask(u8 newp) {
    const u8 old = data->p & FLAG_I;
    if (old == (newp & FLAG_I)) return;
    irqpoll = old ? 1 : 2;
    irqpollpc = data->pc;
    runlimit = 0;
}
static void op_plp_imp() {
    const u8 p = pull() | FLAG_U;
    latchmask(p);
    data->p = p;
}
static void op_pha_imp() { push_ram(data->a); }
static void op_pla_imp() { setnz(data->a = pull_ram()); }
static void op_clc_imp() { data->p &= static_cast<u8>(~FLAG_C); }
static void op_cld_imp() { data->p &= static_cast<u8>(~FLAG_D); }
static void op_cli_imp() {
    latchmask(data->p & static_cast<u8>(~FLAG_I));
    data->p &= static_cast<u8>(~FLAG_I);
}
static void op_clv_imp() { data->p &= static_cast<u8>(~FLAG_V); }
static void op_sec_imp() { data->p |= FLAG_C; }
static void op_sed_imp() { data->p |= FLAG_D; }
static void op_sei_imp() {
    latchmask(data->p | FLAG_I);
    data->p |= FLAG_I;
}
static void op_tax_imp() { setnz(data->x = data->a); }
static void op_tay_imp() { setnz(data->y = data->a); }
static void op_tsx_imp() { setnz(data->x = data->s); }
static void op_txa_imp() { setnz(data->a = data->x); }
static void op_txs_imp() { data->s = data->x; }
static void op_tya_imp() { setnz(data->a = data->y); }
static void op_inx_imp() { setnz(++data->x); }
static void op_iny_imp() { setnz(++data->y); }
static void op_dex_imp() { setnz(--data->x); }
static void op_dey_imp() { setnz(--data->y); }
static void op_nop_imp() {}

// ---- Undocumented opcodes ------------------------------------------------------------------------
// The combined read-modify-writes change memory first and then do their ALU part with the new value.

static u8 slo(u8 v) {
    const u8 r = asl(v);
    ora(r);
    return r;
}
static u8 rla(u8 v) {
    const u8 r = rol(v);
    and_(r);
    return r;
}
static u8 sre(u8 v) {
    const u8 r = lsr(v);
    eor(r);
    return r;
}
// The bit rotated out is the carry into the add.
static u8 rra(u8 v) {
    const u8 r = ror(v);
    adc(r);
    return r;
}
static u8 dcp(u8 v) {
    const u8 r = static_cast<u8>(v - 1);
    cmp(r);
    return r;
}
static u8 isc(u8 v) {
    const u8 r = static_cast<u8>(v + 1);
    sbc(r);
    return r;
}

static inline void lax(u8 m) { setnz(data->a = data->x = m); }

template <u8 M>
static inline void sax() {
    addr = effective<M>(false);
    const u8 v = data->a & data->x;
    if constexpr (zeropage<M>)
        zpwr(addr, v);
    else
        wr(addr, v);
}

static inline void anc(u8 m) {
    and_(m);
    setcarry(data->a & 0x80);
}

static inline void alr(u8 m) { data->a = lsr(data->a & m); }

static inline void arr(u8 m) {
    const u8 r = static_cast<u8>((data->a & m) >> 1 | (data->p & FLAG_C) << 7);
    data->a = r;
    u8 p = data->p & static_cast<u8>(~(FLAG_C | FLAG_V));
    if (r & 0x40) p |= FLAG_C;
    if (((r >> 6) ^ (r >> 5)) & 1) p |= FLAG_V;
    data->p = p;
    setnz(r);
}

static inline void axs(u8 m) {
    const u8 t = data->a & data->x;
    setcarry(t >= m);
    setnz(data->x = static_cast<u8>(t - m));
}

// ANE and LXA mix in a constant that differs between chips; with this one the NES instruction tests
// pass (and where they do not depend on it, it cannot matter).
static constexpr u8 UNSTABLE_MAGIC = 0xFF;
static inline void ane(u8 m) { setnz(data->a = static_cast<u8>((data->a | UNSTABLE_MAGIC) & data->x & m)); }
static inline void lxa(u8 m) { setnz(data->a = data->x = static_cast<u8>((data->a | UNSTABLE_MAGIC) & m)); }

static inline void las(u8 m) { setnz(data->a = data->x = data->s = static_cast<u8>(m & data->s)); }

// SHA, SHX, SHY and TAS store the register AND the base's high byte plus one; when the index carries,
// the stored value replaces the high byte of the address as well.
static inline void shstore(u16 base, u8 index, u8 reg) {
    const u16 target = static_cast<u16>(base + index);
    dummyrd(static_cast<u16>((base & 0xFF00) | (target & 0xFF)));
    const u8 v = static_cast<u8>(reg & ((base >> 8) + 1));
    addr = ((base ^ target) & 0xFF00) ? static_cast<u16>(v << 8 | (target & 0xFF)) : target;
    wr(addr, v);
}

static void op_slo_abs() { rmw<MODE_ABS, slo>(); }
static void op_slo_abx() { rmw<MODE_ABX, slo>(); }
static void op_slo_aby() { rmw<MODE_ABY, slo>(); }
static void op_slo_inx() { rmw<MODE_INX, slo>(); }
static void op_slo_iny() { rmw<MODE_INY, slo>(); }
static void op_slo_zpg() { rmw<MODE_ZPG, slo>(); }
static void op_slo_zpx() { rmw<MODE_ZPX, slo>(); }
static void op_rla_abs() { rmw<MODE_ABS, rla>(); }
static void op_rla_abx() { rmw<MODE_ABX, rla>(); }
static void op_rla_aby() { rmw<MODE_ABY, rla>(); }
static void op_rla_inx() { rmw<MODE_INX, rla>(); }
static void op_rla_iny() { rmw<MODE_INY, rla>(); }
static void op_rla_zpg() { rmw<MODE_ZPG, rla>(); }
static void op_rla_zpx() { rmw<MODE_ZPX, rla>(); }
static void op_sre_abs() { rmw<MODE_ABS, sre>(); }
static void op_sre_abx() { rmw<MODE_ABX, sre>(); }
static void op_sre_aby() { rmw<MODE_ABY, sre>(); }
static void op_sre_inx() { rmw<MODE_INX, sre>(); }
static void op_sre_iny() { rmw<MODE_INY, sre>(); }
static void op_sre_zpg() { rmw<MODE_ZPG, sre>(); }
static void op_sre_zpx() { rmw<MODE_ZPX, sre>(); }
static void op_rra_abs() { rmw<MODE_ABS, rra>(); }
static void op_rra_abx() { rmw<MODE_ABX, rra>(); }
static void op_rra_aby() { rmw<MODE_ABY, rra>(); }
static void op_rra_inx() { rmw<MODE_INX, rra>(); }
static void op_rra_iny() { rmw<MODE_INY, rra>(); }
static void op_rra_zpg() { rmw<MODE_ZPG, rra>(); }
static void op_rra_zpx() { rmw<MODE_ZPX, rra>(); }
static void op_dcp_abs() { rmw<MODE_ABS, dcp>(); }
static void op_dcp_abx() { rmw<MODE_ABX, dcp>(); }
static void op_dcp_aby() { rmw<MODE_ABY, dcp>(); }
static void op_dcp_inx() { rmw<MODE_INX, dcp>(); }
static void op_dcp_iny() { rmw<MODE_INY, dcp>(); }
static void op_dcp_zpg() { rmw<MODE_ZPG, dcp>(); }
static void op_dcp_zpx() { rmw<MODE_ZPX, dcp>(); }
static void op_isc_abs() { rmw<MODE_ABS, isc>(); }
static void op_isc_abx() { rmw<MODE_ABX, isc>(); }
static void op_isc_aby() { rmw<MODE_ABY, isc>(); }
static void op_isc_inx() { rmw<MODE_INX, isc>(); }
static void op_isc_iny() { rmw<MODE_INY, isc>(); }
static void op_isc_zpg() { rmw<MODE_ZPG, isc>(); }
static void op_isc_zpx() { rmw<MODE_ZPX, isc>(); }
static void op_sax_abs() { sax<MODE_ABS>(); }
static void op_sax_inx() { sax<MODE_INX>(); }
static void op_sax_zpg() { sax<MODE_ZPG>(); }
static void op_sax_zpy() { sax<MODE_ZPY>(); }
static void op_lax_abs() { lax(load<MODE_ABS>()); }
static void op_lax_aby() { lax(load<MODE_ABY>()); }
static void op_lax_inx() { lax(load<MODE_INX>()); }
static void op_lax_iny() { lax(load<MODE_INY>()); }
static void op_lax_zpg() { lax(load<MODE_ZPG>()); }
static void op_lax_zpy() { lax(load<MODE_ZPY>()); }
static void op_anc_imm() { anc(load<MODE_IMM>()); }
static void op_alr_imm() { alr(load<MODE_IMM>()); }
static void op_arr_imm() { arr(load<MODE_IMM>()); }
static void op_axs_imm() { axs(load<MODE_IMM>()); }
static void op_ane_imm() { ane(load<MODE_IMM>()); }
static void op_lxa_imm() { lxa(load<MODE_IMM>()); }
static void op_las_aby() { las(load<MODE_ABY>()); }
// The undocumented NOPs make their reads, which registers notice.
static void op_nop_imm() { load<MODE_IMM>(); }
static void op_nop_zpg() { load<MODE_ZPG>(); }
static void op_nop_zpx() { load<MODE_ZPX>(); }
static void op_nop_abs() { load<MODE_ABS>(); }
static void op_nop_abx() { load<MODE_ABX>(); }
static void op_sha_aby() {
    const u16 base = fetch16();
    shstore(base, data->y, data->a & data->x);
}
static void op_sha_iny() {
    const u16 base = zpword(fetch8());
    shstore(base, data->y, data->a & data->x);
}
static void op_shx_aby() {
    const u16 base = fetch16();
    shstore(base, data->y, data->x);
}
static void op_shy_abx() {
    const u16 base = fetch16();
    shstore(base, data->x, data->y);
}
static void op_tas_aby() {
    const u16 base = fetch16();
    data->s = data->a & data->x;
    shstore(base, data->y, data->s);
}

// The twelve opcodes that lock the chip up stop the emulation; only a reset would bring it back.
// They have no base count, so the step's cycles are the burned ones only.
static void op_bad() {
    dead6502data_t *const d = data;
    d->pc--;
    log_message("dead6502: bad opcode at $%04X\n", d->pc);
    d->totalcycles += static_cast<u32>(cyclesexec);
    stepflags = DEAD6502_BADOPCODE;
    runlimit = 0;
}

// ---- Opcode table --------------------------------------------------------------------------------

struct opdef_t {
    u8 opcode;
    const char *mnemonic;
    u8 mode;
    u8 cycles;
    void (*handler)();
    bool undocumented = false;
};

// Every opcode but the twelve that lock the chip up, with its base cycles.
// clang-format off
static constexpr opdef_t opdefs[] = {
    {0x69, "adc", MODE_IMM, 2, op_adc_imm},
    {0x65, "adc", MODE_ZPG, 3, op_adc_zpg},
    {0x75, "adc", MODE_ZPX, 4, op_adc_zpx},
    {0x6D, "adc", MODE_ABS, 4, op_adc_abs},
    {0x7D, "adc", MODE_ABX, 4, op_adc_abx},
    {0x79, "adc", MODE_ABY, 4, op_adc_aby},
    {0x61, "adc", MODE_INX, 6, op_adc_inx},
    {0x71, "adc", MODE_INY, 5, op_adc_iny},
    {0x29, "and", MODE_IMM, 2, op_and_imm},
    {0x25, "and", MODE_ZPG, 3, op_and_zpg},
    {0x35, "and", MODE_ZPX, 4, op_and_zpx},
    {0x2D, "and", MODE_ABS, 4, op_and_abs},
    {0x3D, "and", MODE_ABX, 4, op_and_abx},
    {0x39, "and", MODE_ABY, 4, op_and_aby},
    {0x21, "and", MODE_INX, 6, op_and_inx},
    {0x31, "and", MODE_INY, 5, op_and_iny},
    {0x0A, "asl", MODE_ACC, 2, op_asl_acc},
    {0x06, "asl", MODE_ZPG, 5, op_asl_zpg},
    {0x16, "asl", MODE_ZPX, 6, op_asl_zpx},
    {0x0E, "asl", MODE_ABS, 6, op_asl_abs},
    {0x1E, "asl", MODE_ABX, 7, op_asl_abx},
    {0x90, "bcc", MODE_REL, 2, op_bcc_rel},
    {0xB0, "bcs", MODE_REL, 2, op_bcs_rel},
    {0xF0, "beq", MODE_REL, 2, op_beq_rel},
    {0x30, "bmi", MODE_REL, 2, op_bmi_rel},
    {0xD0, "bne", MODE_REL, 2, op_bne_rel},
    {0x10, "bpl", MODE_REL, 2, op_bpl_rel},
    {0x50, "bvc", MODE_REL, 2, op_bvc_rel},
    {0x70, "bvs", MODE_REL, 2, op_bvs_rel},
    {0x24, "bit", MODE_ZPG, 3, op_bit_zpg},
    {0x2C, "bit", MODE_ABS, 4, op_bit_abs},
    {0x00, "brk", MODE_IMP, 7, op_brk_imp},
    {0x18, "clc", MODE_IMP, 2, op_clc_imp},
    {0xD8, "cld", MODE_IMP, 2, op_cld_imp},
    {0x58, "cli", MODE_IMP, 2, op_cli_imp},
    {0xB8, "clv", MODE_IMP, 2, op_clv_imp},
    {0xC9, "cmp", MODE_IMM, 2, op_cmp_imm},
    {0xC5, "cmp", MODE_ZPG, 3, op_cmp_zpg},
    {0xD5, "cmp", MODE_ZPX, 4, op_cmp_zpx},
    {0xCD, "cmp", MODE_ABS, 4, op_cmp_abs},
    {0xDD, "cmp", MODE_ABX, 4, op_cmp_abx},
    {0xD9, "cmp", MODE_ABY, 4, op_cmp_aby},
    {0xC1, "cmp", MODE_INX, 6, op_cmp_inx},
    {0xD1, "cmp", MODE_INY, 5, op_cmp_iny},
    {0xE0, "cpx", MODE_IMM, 2, op_cpx_imm},
    {0xE4, "cpx", MODE_ZPG, 3, op_cpx_zpg},
    {0xEC, "cpx", MODE_ABS, 4, op_cpx_abs},
    {0xC0, "cpy", MODE_IMM, 2, op_cpy_imm},
    {0xC4, "cpy", MODE_ZPG, 3, op_cpy_zpg},
    {0xCC, "cpy", MODE_ABS, 4, op_cpy_abs},
    {0xC6, "dec", MODE_ZPG, 5, op_dec_zpg},
    {0xD6, "dec", MODE_ZPX, 6, op_dec_zpx},
    {0xCE, "dec", MODE_ABS, 6, op_dec_abs},
    {0xDE, "dec", MODE_ABX, 7, op_dec_abx},
    {0xCA, "dex", MODE_IMP, 2, op_dex_imp},
    {0x88, "dey", MODE_IMP, 2, op_dey_imp},
    {0x49, "eor", MODE_IMM, 2, op_eor_imm},
    {0x45, "eor", MODE_ZPG, 3, op_eor_zpg},
    {0x55, "eor", MODE_ZPX, 4, op_eor_zpx},
    {0x4D, "eor", MODE_ABS, 4, op_eor_abs},
    {0x5D, "eor", MODE_ABX, 4, op_eor_abx},
    {0x59, "eor", MODE_ABY, 4, op_eor_aby},
    {0x41, "eor", MODE_INX, 6, op_eor_inx},
    {0x51, "eor", MODE_INY, 5, op_eor_iny},
    {0xE6, "inc", MODE_ZPG, 5, op_inc_zpg},
    {0xF6, "inc", MODE_ZPX, 6, op_inc_zpx},
    {0xEE, "inc", MODE_ABS, 6, op_inc_abs},
    {0xFE, "inc", MODE_ABX, 7, op_inc_abx},
    {0xE8, "inx", MODE_IMP, 2, op_inx_imp},
    {0xC8, "iny", MODE_IMP, 2, op_iny_imp},
    {0x4C, "jmp", MODE_ABS, 3, op_jmp_abs},
    {0x6C, "jmp", MODE_IND, 5, op_jmp_ind},
    {0x20, "jsr", MODE_ABS, 6, op_jsr_abs},
    {0xA9, "lda", MODE_IMM, 2, op_lda_imm},
    {0xA5, "lda", MODE_ZPG, 3, op_lda_zpg},
    {0xB5, "lda", MODE_ZPX, 4, op_lda_zpx},
    {0xAD, "lda", MODE_ABS, 4, op_lda_abs},
    {0xBD, "lda", MODE_ABX, 4, op_lda_abx},
    {0xB9, "lda", MODE_ABY, 4, op_lda_aby},
    {0xA1, "lda", MODE_INX, 6, op_lda_inx},
    {0xB1, "lda", MODE_INY, 5, op_lda_iny},
    {0xA2, "ldx", MODE_IMM, 2, op_ldx_imm},
    {0xA6, "ldx", MODE_ZPG, 3, op_ldx_zpg},
    {0xB6, "ldx", MODE_ZPY, 4, op_ldx_zpy},
    {0xAE, "ldx", MODE_ABS, 4, op_ldx_abs},
    {0xBE, "ldx", MODE_ABY, 4, op_ldx_aby},
    {0xA0, "ldy", MODE_IMM, 2, op_ldy_imm},
    {0xA4, "ldy", MODE_ZPG, 3, op_ldy_zpg},
    {0xB4, "ldy", MODE_ZPX, 4, op_ldy_zpx},
    {0xAC, "ldy", MODE_ABS, 4, op_ldy_abs},
    {0xBC, "ldy", MODE_ABX, 4, op_ldy_abx},
    {0x4A, "lsr", MODE_ACC, 2, op_lsr_acc},
    {0x46, "lsr", MODE_ZPG, 5, op_lsr_zpg},
    {0x56, "lsr", MODE_ZPX, 6, op_lsr_zpx},
    {0x4E, "lsr", MODE_ABS, 6, op_lsr_abs},
    {0x5E, "lsr", MODE_ABX, 7, op_lsr_abx},
    {0xEA, "nop", MODE_IMP, 2, op_nop_imp},
    {0x09, "ora", MODE_IMM, 2, op_ora_imm},
    {0x05, "ora", MODE_ZPG, 3, op_ora_zpg},
    {0x15, "ora", MODE_ZPX, 4, op_ora_zpx},
    {0x0D, "ora", MODE_ABS, 4, op_ora_abs},
    {0x1D, "ora", MODE_ABX, 4, op_ora_abx},
    {0x19, "ora", MODE_ABY, 4, op_ora_aby},
    {0x01, "ora", MODE_INX, 6, op_ora_inx},
    {0x11, "ora", MODE_INY, 5, op_ora_iny},
    {0x48, "pha", MODE_IMP, 3, op_pha_imp},
    {0x08, "php", MODE_IMP, 3, op_php_imp},
    {0x68, "pla", MODE_IMP, 4, op_pla_imp},
    {0x28, "plp", MODE_IMP, 4, op_plp_imp},
    {0x2A, "rol", MODE_ACC, 2, op_rol_acc},
    {0x26, "rol", MODE_ZPG, 5, op_rol_zpg},
    {0x36, "rol", MODE_ZPX, 6, op_rol_zpx},
    {0x2E, "rol", MODE_ABS, 6, op_rol_abs},
    {0x3E, "rol", MODE_ABX, 7, op_rol_abx},
    {0x6A, "ror", MODE_ACC, 2, op_ror_acc},
    {0x66, "ror", MODE_ZPG, 5, op_ror_zpg},
    {0x76, "ror", MODE_ZPX, 6, op_ror_zpx},
    {0x6E, "ror", MODE_ABS, 6, op_ror_abs},
    {0x7E, "ror", MODE_ABX, 7, op_ror_abx},
    {0x40, "rti", MODE_IMP, 6, op_rti_imp},
    {0x60, "rts", MODE_IMP, 6, op_rts_imp},
    {0xE9, "sbc", MODE_IMM, 2, op_sbc_imm},
    {0xE5, "sbc", MODE_ZPG, 3, op_sbc_zpg},
    {0xF5, "sbc", MODE_ZPX, 4, op_sbc_zpx},
    {0xED, "sbc", MODE_ABS, 4, op_sbc_abs},
    {0xFD, "sbc", MODE_ABX, 4, op_sbc_abx},
    {0xF9, "sbc", MODE_ABY, 4, op_sbc_aby},
    {0xE1, "sbc", MODE_INX, 6, op_sbc_inx},
    {0xF1, "sbc", MODE_INY, 5, op_sbc_iny},
    {0x38, "sec", MODE_IMP, 2, op_sec_imp},
    {0xF8, "sed", MODE_IMP, 2, op_sed_imp},
    {0x78, "sei", MODE_IMP, 2, op_sei_imp},
    {0x85, "sta", MODE_ZPG, 3, op_sta_zpg},
    {0x95, "sta", MODE_ZPX, 4, op_sta_zpx},
    {0x8D, "sta", MODE_ABS, 4, op_sta_abs},
    {0x9D, "sta", MODE_ABX, 5, op_sta_abx},
    {0x99, "sta", MODE_ABY, 5, op_sta_aby},
    {0x81, "sta", MODE_INX, 6, op_sta_inx},
    {0x91, "sta", MODE_INY, 6, op_sta_iny},
    {0x86, "stx", MODE_ZPG, 3, op_stx_zpg},
    {0x96, "stx", MODE_ZPY, 4, op_stx_zpy},
    {0x8E, "stx", MODE_ABS, 4, op_stx_abs},
    {0x84, "sty", MODE_ZPG, 3, op_sty_zpg},
    {0x94, "sty", MODE_ZPX, 4, op_sty_zpx},
    {0x8C, "sty", MODE_ABS, 4, op_sty_abs},
    {0xAA, "tax", MODE_IMP, 2, op_tax_imp},
    {0xA8, "tay", MODE_IMP, 2, op_tay_imp},
    {0xBA, "tsx", MODE_IMP, 2, op_tsx_imp},
    {0x8A, "txa", MODE_IMP, 2, op_txa_imp},
    {0x9A, "txs", MODE_IMP, 2, op_txs_imp},
    {0x98, "tya", MODE_IMP, 2, op_tya_imp},
    // Undocumented
    {0x03, "slo", MODE_INX, 8, op_slo_inx, true},
    {0x07, "slo", MODE_ZPG, 5, op_slo_zpg, true},
    {0x0F, "slo", MODE_ABS, 6, op_slo_abs, true},
    {0x13, "slo", MODE_INY, 8, op_slo_iny, true},
    {0x17, "slo", MODE_ZPX, 6, op_slo_zpx, true},
    {0x1B, "slo", MODE_ABY, 7, op_slo_aby, true},
    {0x1F, "slo", MODE_ABX, 7, op_slo_abx, true},
    {0x23, "rla", MODE_INX, 8, op_rla_inx, true},
    {0x27, "rla", MODE_ZPG, 5, op_rla_zpg, true},
    {0x2F, "rla", MODE_ABS, 6, op_rla_abs, true},
    {0x33, "rla", MODE_INY, 8, op_rla_iny, true},
    {0x37, "rla", MODE_ZPX, 6, op_rla_zpx, true},
    {0x3B, "rla", MODE_ABY, 7, op_rla_aby, true},
    {0x3F, "rla", MODE_ABX, 7, op_rla_abx, true},
    {0x43, "sre", MODE_INX, 8, op_sre_inx, true},
    {0x47, "sre", MODE_ZPG, 5, op_sre_zpg, true},
    {0x4F, "sre", MODE_ABS, 6, op_sre_abs, true},
    {0x53, "sre", MODE_INY, 8, op_sre_iny, true},
    {0x57, "sre", MODE_ZPX, 6, op_sre_zpx, true},
    {0x5B, "sre", MODE_ABY, 7, op_sre_aby, true},
    {0x5F, "sre", MODE_ABX, 7, op_sre_abx, true},
    {0x63, "rra", MODE_INX, 8, op_rra_inx, true},
    {0x67, "rra", MODE_ZPG, 5, op_rra_zpg, true},
    {0x6F, "rra", MODE_ABS, 6, op_rra_abs, true},
    {0x73, "rra", MODE_INY, 8, op_rra_iny, true},
    {0x77, "rra", MODE_ZPX, 6, op_rra_zpx, true},
    {0x7B, "rra", MODE_ABY, 7, op_rra_aby, true},
    {0x7F, "rra", MODE_ABX, 7, op_rra_abx, true},
    {0xC3, "dcp", MODE_INX, 8, op_dcp_inx, true},
    {0xC7, "dcp", MODE_ZPG, 5, op_dcp_zpg, true},
    {0xCF, "dcp", MODE_ABS, 6, op_dcp_abs, true},
    {0xD3, "dcp", MODE_INY, 8, op_dcp_iny, true},
    {0xD7, "dcp", MODE_ZPX, 6, op_dcp_zpx, true},
    {0xDB, "dcp", MODE_ABY, 7, op_dcp_aby, true},
    {0xDF, "dcp", MODE_ABX, 7, op_dcp_abx, true},
    {0xE3, "isc", MODE_INX, 8, op_isc_inx, true},
    {0xE7, "isc", MODE_ZPG, 5, op_isc_zpg, true},
    {0xEF, "isc", MODE_ABS, 6, op_isc_abs, true},
    {0xF3, "isc", MODE_INY, 8, op_isc_iny, true},
    {0xF7, "isc", MODE_ZPX, 6, op_isc_zpx, true},
    {0xFB, "isc", MODE_ABY, 7, op_isc_aby, true},
    {0xFF, "isc", MODE_ABX, 7, op_isc_abx, true},
    {0x87, "sax", MODE_ZPG, 3, op_sax_zpg, true},
    {0x97, "sax", MODE_ZPY, 4, op_sax_zpy, true},
    {0x8F, "sax", MODE_ABS, 4, op_sax_abs, true},
    {0x83, "sax", MODE_INX, 6, op_sax_inx, true},
    {0xA7, "lax", MODE_ZPG, 3, op_lax_zpg, true},
    {0xB7, "lax", MODE_ZPY, 4, op_lax_zpy, true},
    {0xAF, "lax", MODE_ABS, 4, op_lax_abs, true},
    {0xBF, "lax", MODE_ABY, 4, op_lax_aby, true},
    {0xA3, "lax", MODE_INX, 6, op_lax_inx, true},
    {0xB3, "lax", MODE_INY, 5, op_lax_iny, true},
    {0x0B, "anc", MODE_IMM, 2, op_anc_imm, true},
    {0x2B, "anc", MODE_IMM, 2, op_anc_imm, true},
    {0x4B, "alr", MODE_IMM, 2, op_alr_imm, true},
    {0x6B, "arr", MODE_IMM, 2, op_arr_imm, true},
    {0xCB, "axs", MODE_IMM, 2, op_axs_imm, true},
    {0xEB, "sbc", MODE_IMM, 2, op_sbc_imm, true},
    {0x8B, "ane", MODE_IMM, 2, op_ane_imm, true},
    {0xAB, "lxa", MODE_IMM, 2, op_lxa_imm, true},
    {0xBB, "las", MODE_ABY, 4, op_las_aby, true},
    {0x9F, "sha", MODE_ABY, 5, op_sha_aby, true},
    {0x93, "sha", MODE_INY, 6, op_sha_iny, true},
    {0x9E, "shx", MODE_ABY, 5, op_shx_aby, true},
    {0x9C, "shy", MODE_ABX, 5, op_shy_abx, true},
    {0x9B, "tas", MODE_ABY, 5, op_tas_aby, true},
    {0x1A, "nop", MODE_IMP, 2, op_nop_imp, true},
    {0x3A, "nop", MODE_IMP, 2, op_nop_imp, true},
    {0x5A, "nop", MODE_IMP, 2, op_nop_imp, true},
    {0x7A, "nop", MODE_IMP, 2, op_nop_imp, true},
    {0xDA, "nop", MODE_IMP, 2, op_nop_imp, true},
    {0xFA, "nop", MODE_IMP, 2, op_nop_imp, true},
    {0x80, "nop", MODE_IMM, 2, op_nop_imm, true},
    {0x82, "nop", MODE_IMM, 2, op_nop_imm, true},
    {0x89, "nop", MODE_IMM, 2, op_nop_imm, true},
    {0xC2, "nop", MODE_IMM, 2, op_nop_imm, true},
    {0xE2, "nop", MODE_IMM, 2, op_nop_imm, true},
    {0x04, "nop", MODE_ZPG, 3, op_nop_zpg, true},
    {0x44, "nop", MODE_ZPG, 3, op_nop_zpg, true},
    {0x64, "nop", MODE_ZPG, 3, op_nop_zpg, true},
    {0x14, "nop", MODE_ZPX, 4, op_nop_zpx, true},
    {0x34, "nop", MODE_ZPX, 4, op_nop_zpx, true},
    {0x54, "nop", MODE_ZPX, 4, op_nop_zpx, true},
    {0x74, "nop", MODE_ZPX, 4, op_nop_zpx, true},
    {0xD4, "nop", MODE_ZPX, 4, op_nop_zpx, true},
    {0xF4, "nop", MODE_ZPX, 4, op_nop_zpx, true},
    {0x0C, "nop", MODE_ABS, 4, op_nop_abs, true},
    {0x1C, "nop", MODE_ABX, 4, op_nop_abx, true},
    {0x3C, "nop", MODE_ABX, 4, op_nop_abx, true},
    {0x5C, "nop", MODE_ABX, 4, op_nop_abx, true},
    {0x7C, "nop", MODE_ABX, 4, op_nop_abx, true},
    {0xDC, "nop", MODE_ABX, 4, op_nop_abx, true},
    {0xFC, "nop", MODE_ABX, 4, op_nop_abx, true},
};
// clang-format on
static_assert(std::size(opdefs) == 244);

// The opcodes that lock the chip up: named for the tracer, stopped on when run.
static constexpr u8 jamopcodes[12] = {0x02, 0x12, 0x22, 0x32, 0x42, 0x52, 0x62, 0x72, 0x92, 0xB2, 0xD2, 0xF2};

using handler_t = void (*)();

static constexpr std::array<handler_t, 256> fulloptable = [] {
    std::array<handler_t, 256> table{};
    for (const opdef_t &op : opdefs) table[op.opcode] = op.handler;
    return table;
}();

// What the steps call: every opcode has a handler, so the dispatch needs no test.
static constexpr std::array<handler_t, 256> optable = [] {
    std::array<handler_t, 256> table{};
    for (int i = 0; i < 256; i++) table[i] = fulloptable[i] ? fulloptable[i] : op_bad;
    return table;
}();

// The run loop's dispatch: one case per opcode, each running the handler the table gives for it, so the
// compiler builds the handlers into the loop instead of calling them through the table, and the two
// cannot disagree. Single steps keep the table; the tests hold the run against them.
template <u8 OP>
static inline void run_op() {
    constexpr handler_t handler = optable[OP];
    handler();
}

static inline void dispatch(u8 opcode) {
    // clang-format off
    switch (opcode) {
        case 0x00: run_op<0x00>(); break; case 0x01: run_op<0x01>(); break; case 0x02: run_op<0x02>(); break;
        case 0x03: run_op<0x03>(); break; case 0x04: run_op<0x04>(); break; case 0x05: run_op<0x05>(); break;
        case 0x06: run_op<0x06>(); break; case 0x07: run_op<0x07>(); break; case 0x08: run_op<0x08>(); break;
        case 0x09: run_op<0x09>(); break; case 0x0A: run_op<0x0A>(); break; case 0x0B: run_op<0x0B>(); break;
        case 0x0C: run_op<0x0C>(); break; case 0x0D: run_op<0x0D>(); break; case 0x0E: run_op<0x0E>(); break;
        case 0x0F: run_op<0x0F>(); break; case 0x10: run_op<0x10>(); break; case 0x11: run_op<0x11>(); break;
        case 0x12: run_op<0x12>(); break; case 0x13: run_op<0x13>(); break; case 0x14: run_op<0x14>(); break;
        case 0x15: run_op<0x15>(); break; case 0x16: run_op<0x16>(); break; case 0x17: run_op<0x17>(); break;
        case 0x18: run_op<0x18>(); break; case 0x19: run_op<0x19>(); break; case 0x1A: run_op<0x1A>(); break;
        case 0x1B: run_op<0x1B>(); break; case 0x1C: run_op<0x1C>(); break; case 0x1D: run_op<0x1D>(); break;
        case 0x1E: run_op<0x1E>(); break; case 0x1F: run_op<0x1F>(); break; case 0x20: run_op<0x20>(); break;
        case 0x21: run_op<0x21>(); break; case 0x22: run_op<0x22>(); break; case 0x23: run_op<0x23>(); break;
        case 0x24: run_op<0x24>(); break; case 0x25: run_op<0x25>(); break; case 0x26: run_op<0x26>(); break;
        case 0x27: run_op<0x27>(); break; case 0x28: run_op<0x28>(); break; case 0x29: run_op<0x29>(); break;
        case 0x2A: run_op<0x2A>(); break; case 0x2B: run_op<0x2B>(); break; case 0x2C: run_op<0x2C>(); break;
        case 0x2D: run_op<0x2D>(); break; case 0x2E: run_op<0x2E>(); break; case 0x2F: run_op<0x2F>(); break;
        case 0x30: run_op<0x30>(); break; case 0x31: run_op<0x31>(); break; case 0x32: run_op<0x32>(); break;
        case 0x33: run_op<0x33>(); break; case 0x34: run_op<0x34>(); break; case 0x35: run_op<0x35>(); break;
        case 0x36: run_op<0x36>(); break; case 0x37: run_op<0x37>(); break; case 0x38: run_op<0x38>(); break;
        case 0x39: run_op<0x39>(); break; case 0x3A: run_op<0x3A>(); break; case 0x3B: run_op<0x3B>(); break;
        case 0x3C: run_op<0x3C>(); break; case 0x3D: run_op<0x3D>(); break; case 0x3E: run_op<0x3E>(); break;
        case 0x3F: run_op<0x3F>(); break; case 0x40: run_op<0x40>(); break; case 0x41: run_op<0x41>(); break;
        case 0x42: run_op<0x42>(); break; case 0x43: run_op<0x43>(); break; case 0x44: run_op<0x44>(); break;
        case 0x45: run_op<0x45>(); break; case 0x46: run_op<0x46>(); break; case 0x47: run_op<0x47>(); break;
        case 0x48: run_op<0x48>(); break; case 0x49: run_op<0x49>(); break; case 0x4A: run_op<0x4A>(); break;
        case 0x4B: run_op<0x4B>(); break; case 0x4C: run_op<0x4C>(); break; case 0x4D: run_op<0x4D>(); break;
        case 0x4E: run_op<0x4E>(); break; case 0x4F: run_op<0x4F>(); break; case 0x50: run_op<0x50>(); break;
        case 0x51: run_op<0x51>(); break; case 0x52: run_op<0x52>(); break; case 0x53: run_op<0x53>(); break;
        case 0x54: run_op<0x54>(); break; case 0x55: run_op<0x55>(); break; case 0x56: run_op<0x56>(); break;
        case 0x57: run_op<0x57>(); break; case 0x58: run_op<0x58>(); break; case 0x59: run_op<0x59>(); break;
        case 0x5A: run_op<0x5A>(); break; case 0x5B: run_op<0x5B>(); break; case 0x5C: run_op<0x5C>(); break;
        case 0x5D: run_op<0x5D>(); break; case 0x5E: run_op<0x5E>(); break; case 0x5F: run_op<0x5F>(); break;
        case 0x60: run_op<0x60>(); break; case 0x61: run_op<0x61>(); break; case 0x62: run_op<0x62>(); break;
        case 0x63: run_op<0x63>(); break; case 0x64: run_op<0x64>(); break; case 0x65: run_op<0x65>(); break;
        case 0x66: run_op<0x66>(); break; case 0x67: run_op<0x67>(); break; case 0x68: run_op<0x68>(); break;
        case 0x69: run_op<0x69>(); break; case 0x6A: run_op<0x6A>(); break; case 0x6B: run_op<0x6B>(); break;
        case 0x6C: run_op<0x6C>(); break; case 0x6D: run_op<0x6D>(); break; case 0x6E: run_op<0x6E>(); break;
        case 0x6F: run_op<0x6F>(); break; case 0x70: run_op<0x70>(); break; case 0x71: run_op<0x71>(); break;
        case 0x72: run_op<0x72>(); break; case 0x73: run_op<0x73>(); break; case 0x74: run_op<0x74>(); break;
        case 0x75: run_op<0x75>(); break; case 0x76: run_op<0x76>(); break; case 0x77: run_op<0x77>(); break;
        case 0x78: run_op<0x78>(); break; case 0x79: run_op<0x79>(); break; case 0x7A: run_op<0x7A>(); break;
        case 0x7B: run_op<0x7B>(); break; case 0x7C: run_op<0x7C>(); break; case 0x7D: run_op<0x7D>(); break;
        case 0x7E: run_op<0x7E>(); break; case 0x7F: run_op<0x7F>(); break; case 0x80: run_op<0x80>(); break;
        case 0x81: run_op<0x81>(); break; case 0x82: run_op<0x82>(); break; case 0x83: run_op<0x83>(); break;
        case 0x84: run_op<0x84>(); break; case 0x85: run_op<0x85>(); break; case 0x86: run_op<0x86>(); break;
        case 0x87: run_op<0x87>(); break; case 0x88: run_op<0x88>(); break; case 0x89: run_op<0x89>(); break;
        case 0x8A: run_op<0x8A>(); break; case 0x8B: run_op<0x8B>(); break; case 0x8C: run_op<0x8C>(); break;
        case 0x8D: run_op<0x8D>(); break; case 0x8E: run_op<0x8E>(); break; case 0x8F: run_op<0x8F>(); break;
        case 0x90: run_op<0x90>(); break; case 0x91: run_op<0x91>(); break; case 0x92: run_op<0x92>(); break;
        case 0x93: run_op<0x93>(); break; case 0x94: run_op<0x94>(); break; case 0x95: run_op<0x95>(); break;
        case 0x96: run_op<0x96>(); break; case 0x97: run_op<0x97>(); break; case 0x98: run_op<0x98>(); break;
        case 0x99: run_op<0x99>(); break; case 0x9A: run_op<0x9A>(); break; case 0x9B: run_op<0x9B>(); break;
        case 0x9C: run_op<0x9C>(); break; case 0x9D: run_op<0x9D>(); break; case 0x9E: run_op<0x9E>(); break;
        case 0x9F: run_op<0x9F>(); break; case 0xA0: run_op<0xA0>(); break; case 0xA1: run_op<0xA1>(); break;
        case 0xA2: run_op<0xA2>(); break; case 0xA3: run_op<0xA3>(); break; case 0xA4: run_op<0xA4>(); break;
        case 0xA5: run_op<0xA5>(); break; case 0xA6: run_op<0xA6>(); break; case 0xA7: run_op<0xA7>(); break;
        case 0xA8: run_op<0xA8>(); break; case 0xA9: run_op<0xA9>(); break; case 0xAA: run_op<0xAA>(); break;
        case 0xAB: run_op<0xAB>(); break; case 0xAC: run_op<0xAC>(); break; case 0xAD: run_op<0xAD>(); break;
        case 0xAE: run_op<0xAE>(); break; case 0xAF: run_op<0xAF>(); break; case 0xB0: run_op<0xB0>(); break;
        case 0xB1: run_op<0xB1>(); break; case 0xB2: run_op<0xB2>(); break; case 0xB3: run_op<0xB3>(); break;
        case 0xB4: run_op<0xB4>(); break; case 0xB5: run_op<0xB5>(); break; case 0xB6: run_op<0xB6>(); break;
        case 0xB7: run_op<0xB7>(); break; case 0xB8: run_op<0xB8>(); break; case 0xB9: run_op<0xB9>(); break;
        case 0xBA: run_op<0xBA>(); break; case 0xBB: run_op<0xBB>(); break; case 0xBC: run_op<0xBC>(); break;
        case 0xBD: run_op<0xBD>(); break; case 0xBE: run_op<0xBE>(); break; case 0xBF: run_op<0xBF>(); break;
        case 0xC0: run_op<0xC0>(); break; case 0xC1: run_op<0xC1>(); break; case 0xC2: run_op<0xC2>(); break;
        case 0xC3: run_op<0xC3>(); break; case 0xC4: run_op<0xC4>(); break; case 0xC5: run_op<0xC5>(); break;
        case 0xC6: run_op<0xC6>(); break; case 0xC7: run_op<0xC7>(); break; case 0xC8: run_op<0xC8>(); break;
        case 0xC9: run_op<0xC9>(); break; case 0xCA: run_op<0xCA>(); break; case 0xCB: run_op<0xCB>(); break;
        case 0xCC: run_op<0xCC>(); break; case 0xCD: run_op<0xCD>(); break; case 0xCE: run_op<0xCE>(); break;
        case 0xCF: run_op<0xCF>(); break; case 0xD0: run_op<0xD0>(); break; case 0xD1: run_op<0xD1>(); break;
        case 0xD2: run_op<0xD2>(); break; case 0xD3: run_op<0xD3>(); break; case 0xD4: run_op<0xD4>(); break;
        case 0xD5: run_op<0xD5>(); break; case 0xD6: run_op<0xD6>(); break; case 0xD7: run_op<0xD7>(); break;
        case 0xD8: run_op<0xD8>(); break; case 0xD9: run_op<0xD9>(); break; case 0xDA: run_op<0xDA>(); break;
        case 0xDB: run_op<0xDB>(); break; case 0xDC: run_op<0xDC>(); break; case 0xDD: run_op<0xDD>(); break;
        case 0xDE: run_op<0xDE>(); break; case 0xDF: run_op<0xDF>(); break; case 0xE0: run_op<0xE0>(); break;
        case 0xE1: run_op<0xE1>(); break; case 0xE2: run_op<0xE2>(); break; case 0xE3: run_op<0xE3>(); break;
        case 0xE4: run_op<0xE4>(); break; case 0xE5: run_op<0xE5>(); break; case 0xE6: run_op<0xE6>(); break;
        case 0xE7: run_op<0xE7>(); break; case 0xE8: run_op<0xE8>(); break; case 0xE9: run_op<0xE9>(); break;
        case 0xEA: run_op<0xEA>(); break; case 0xEB: run_op<0xEB>(); break; case 0xEC: run_op<0xEC>(); break;
        case 0xED: run_op<0xED>(); break; case 0xEE: run_op<0xEE>(); break; case 0xEF: run_op<0xEF>(); break;
        case 0xF0: run_op<0xF0>(); break; case 0xF1: run_op<0xF1>(); break; case 0xF2: run_op<0xF2>(); break;
        case 0xF3: run_op<0xF3>(); break; case 0xF4: run_op<0xF4>(); break; case 0xF5: run_op<0xF5>(); break;
        case 0xF6: run_op<0xF6>(); break; case 0xF7: run_op<0xF7>(); break; case 0xF8: run_op<0xF8>(); break;
        case 0xF9: run_op<0xF9>(); break; case 0xFA: run_op<0xFA>(); break; case 0xFB: run_op<0xFB>(); break;
        case 0xFC: run_op<0xFC>(); break; case 0xFD: run_op<0xFD>(); break; case 0xFE: run_op<0xFE>(); break;
        case 0xFF: run_op<0xFF>(); break;
    }
    // clang-format on
}

static constexpr std::array<u8, 256> basecycletable = [] {
    std::array<u8, 256> table{};
    for (const opdef_t &op : opdefs) table[op.opcode] = op.cycles;
    return table;
}();

static constexpr std::array<dead6502_opinfo_t, 256> opinfo = [] {
    std::array<dead6502_opinfo_t, 256> table{};
    for (dead6502_opinfo_t &info : table) info = {{'?', '?', '?', 0}, MODE_NONE, 0, false, false};
    for (u8 op : jamopcodes) table[op] = {{'j', 'a', 'm', 0}, MODE_IMP, 0, false, true};
    for (const opdef_t &op : opdefs) {
        dead6502_opinfo_t &info = table[op.opcode];
        for (int i = 0; i < 3; i++) info.mnemonic[i] = op.mnemonic[i];
        info.mnemonic[3] = 0;
        info.mode = op.mode;
        info.cycles = op.cycles;
        info.implemented = true;
        info.undocumented = op.undocumented;
    }
    return table;
}();

static constexpr bool opcodes_unique() {
    int count = 0;
    for (handler_t h : fulloptable) count += h != nullptr;
    return count == static_cast<int>(std::size(opdefs)) && count + static_cast<int>(std::size(jamopcodes)) == 256;
}
static_assert(opcodes_unique(), "an opcode appears twice in the table");

// ---- Interface -----------------------------------------------------------------------------------

void dead6502_init() {
    for (int v = 0; v < 256; v++) nztable[v] = v == 0 ? FLAG_Z : static_cast<u8>(v & FLAG_N);
    for (int i = 0; i < 256; i++) cycletable[i] = basecycletable[i];
    irqcycles = 7;
    nmicycles = 7;
    // A new machine must not inherit cycles charged by the previous one.
    burn = 0;
    stepflags = 0;
    nmidelay = false;
    irqpoll = 0;
    yielded = false;
    waitcache.pc = 0x10000;
}

void dead6502_setdata(dead6502data_t *context) { data = context; }
void dead6502_setirqheld(bool (*held)()) { irqheld = held; }
dead6502data_t *dead6502_getdata() { return data; }

void dead6502_reset() {
    data->a = data->x = data->y = 0;
    data->s = 0xFF;
    data->p = 0x24;
    data->pending = 0;
    nmidelay = false;
    irqpoll = 0;
    data->totalcycles = 0;
    addr = 0;
    waitcache.pc = 0x10000;
    data->pc = readword(0xFFFC);
}

// Enters a pending interrupt, setting the step's cycles; false when none can be entered now.
// Kept out of line so the instruction path needs no saved registers.
[[gnu::noinline]] static bool interrupt(dead6502data_t *d) {
    bool masked = d->p & FLAG_I;
    if (irqpoll) {
        if (d->pc == irqpollpc) masked = irqpoll == 1;
        irqpoll = 0;
    }
    // Raised on an instruction's last cycle, an NMI is seen only after the next one.
    if (nmidelay) {
        nmidelay = false;
        return false;
    }
    // NMI first; it leaves I alone and a pending IRQ waits for the next step.
    if (d->pending & 1) {
        cyclesexec = burn;
        burn = 0;
        d->p &= static_cast<u8>(~(FLAG_B | FLAG_D));
        enter(0xFFFA);
        cyclesexec += nmicycles;
        d->pending &= static_cast<u8>(~1);
        return true;
    }
    if ((d->pending & 2) && !masked) {
        cyclesexec = burn;
        burn = 0;
        d->p &= static_cast<u8>(~(FLAG_B | FLAG_D));
        enter(0xFFFE);
        d->p |= FLAG_I;
        cyclesexec += irqcycles;
        d->pending &= static_cast<u8>(~2);
        if (irqheld && irqheld()) d->pending |= 2;
        return true;
    }
    return false;
}

// The base count goes in first, so nothing of the opcode needs keeping across the handler call;
// handlers only add penalty cycles to it.
static inline void execute(dead6502data_t *d, u16 opaddr, u8 opcode) {
    d->pc = static_cast<u16>(opaddr + 1);
    cyclesexec = burn + cycletable[opcode];
    burn = 0;
    optable[opcode]();
}

// A pending interrupt or an opcode fetched through a handler: kept out of line, so the usual step calls
// nothing before the opcode's handler and keeps nothing in saved registers across it.
[[gnu::noinline]] static void step_slow(dead6502data_t *d) {
    if ((d->pending || irqpoll) && interrupt(d)) return;
    const u16 opaddr = d->pc;
    execute(d, opaddr, oprd(opaddr));
}

static inline void step(dead6502data_t *d) {
    const u32 opaddr = d->pc;
    const u8 *const page = d->opreadpages[opaddr >> 12];
    if (d->pending || irqpoll || !page)
        step_slow(d);
    else
        execute(d, opaddr, page[opaddr & pagemask[opaddr >> 12]]);
}

u32 dead6502_step() {
    step(data);
    const u32 flags = stepflags;
    stepflags = 0;
    return static_cast<u32>(cyclesexec) | flags;
}

// What one round of a wait loop does to the registers, and its branch's cycles.
struct waitloop_t {
    u8 a, x, y, p;
    u8 pointer;
    u32 branchcycles;
};

// Whether the instructions at `pc` are a wait loop that goes round again now, and what a round does.
static bool waitcheck(const dead6502data_t *d, u32 pc, waitloop_t &w) {
    // The four bytes in one mapped page of ROM or cartridge RAM, so both fetch paths read them straight.
    if (burn || pc < 0x2000 || (pc & 0xFFF) > 0xFFC) return false;
    const u8 *const ops = d->opreadpages[pc >> 12];
    const u8 *const operands = d->readpages[pc >> 12];
    if (!ops || !operands) return false;
    const u32 o = pc & 0xFFF;
    const u8 branchop = ops[o + 2];
    if ((branchop & 0x1F) != 0x10 || operands[o + 3] != 0xFC) return false;
    if ((d->pending & 1) || ((d->pending & 2) && !(d->p & FLAG_I))) return false;
    const u8 pointer = operands[o + 1];
    const u8 v = zprd(pointer);
    // The zero-page reads whose effect is the same every round: loads, compares and BIT.
    u8 a = d->a, x = d->x, y = d->y, p = d->p;
    const auto comparewith = [&](u8 reg) {
        p = static_cast<u8>((p & ~FLAG_C) | (reg >= v ? FLAG_C : 0));
        p = static_cast<u8>((p & 0x7D) | nztable[static_cast<u8>(reg - v)]);
    };
    switch (ops[o]) {
        case 0xA5:
            a = v;
            p = static_cast<u8>((p & 0x7D) | nztable[v]);
            break;
        case 0xA6:
            x = v;
            p = static_cast<u8>((p & 0x7D) | nztable[v]);
            break;
        case 0xA4:
            y = v;
            p = static_cast<u8>((p & 0x7D) | nztable[v]);
            break;
        case 0xC5:
            comparewith(a);
            break;
        case 0xE4:
            comparewith(x);
            break;
        case 0xC4:
            comparewith(y);
            break;
        case 0x24:
            p = static_cast<u8>((p & 0x3D) | (v & 0xC0) | ((a & v) ? 0 : FLAG_Z));
            break;
        default:
            return false;
    }
    // Bits 7-6 of a branch opcode choose N, V, C or Z; bit 5 is the value that takes the branch.
    static constexpr u8 branchflag[4] = {FLAG_N, FLAG_V, FLAG_C, FLAG_Z};
    if (((p & branchflag[branchop >> 6]) != 0) != ((branchop & 0x20) != 0)) return false;
    w = {a, x, y, p, pointer, (((pc + 4) ^ pc) & 0xFF00) ? 4u : 3u};
    return true;
}

// Leaves what `rounds` whole rounds and then `read` (the load of one more) leave, as stepping them would.
static void waitfinish(dead6502data_t *d, u32 pc, const waitloop_t &w, u32 rounds, bool read) {
    d->a = w.a;
    d->x = w.x;
    d->y = w.y;
    d->p = w.p;
    addr = w.pointer;
    if (rounds) {
        addrtmp = static_cast<u16>(pc);
        cyclesexec = static_cast<int>(w.branchcycles);
    }
    if (read) {
        d->pc = static_cast<u16>(pc + 2);
        cyclesexec = 3;
    }
}

// Rounds of six or seven cycles: a division by a constant is a multiplication.
static inline u32 wholerounds(u32 cycles, u32 round) { return round == 6 ? cycles / 6 : cycles / 7; }

u32 dead6502_waitloop(u32 budget) {
    dead6502data_t *const d = data;
    const u32 pc = d->pc;
    waitloop_t w;
    if (!waitcheck(d, pc, w)) return 0;
    const u32 round = 3 + w.branchcycles;
    const u32 rounds = wholerounds(budget, round);
    // The read of one more round may fit as well; the branch after it is then left to the next step.
    const bool read = budget - rounds * round >= 3;
    if (rounds == 0 && !read) return 0;
    waitfinish(d, pc, w, rounds, read);
    return rounds * round + (read ? 3 : 0);
}

static_assert(offsetof(dead6502data_t, x) == 1 && offsetof(dead6502data_t, y) == 2 && offsetof(dead6502data_t, s) == 3);

static inline u32 get32(const u8 *p) {
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}

// The cached loop at `start` is still there, reads the same value and finds the registers its rounds leave.
static inline bool waitvalid(const dead6502data_t *d, u32 start) {
    const u8 *const page = waitcache.page;
    return d->opreadpages[start >> 12] == page && d->readpages[start >> 12] == page &&
           get32(page + (start & 0xFFF)) == get32(waitcache.code) && zprd(waitcache.pointer) == waitcache.value &&
           get32(&d->a) == get32(waitcache.axys) && d->p == waitcache.p;
}

// With no cycles to burn and no interrupt to take: runs a wait loop from its start or its branch up to and
// including the instruction that reaches `budget` (at least 1), as stepping would; 0 when there is none.
static u32 waitrun(dead6502data_t *d, u32 budget) {
    const u32 pc = d->pc;
    u32 start = waitcache.pc;
    if ((pc != start && pc != start + 2) || !waitvalid(d, start)) {
        waitloop_t w;
        if (!waitcheck(d, pc, w)) return 0;
        // At least the read runs, so the registers take what every round leaves.
        d->a = w.a;
        d->x = w.x;
        d->y = w.y;
        d->p = w.p;
        start = pc;
        waitcache.pc = pc;
        waitcache.page = d->opreadpages[pc >> 12];
        std::memcpy(waitcache.code, waitcache.page + (pc & 0xFFF), 4);
        std::memcpy(waitcache.axys, &d->a, 4);
        waitcache.p = w.p;
        waitcache.pointer = w.pointer;
        waitcache.value = zprd(w.pointer);
        waitcache.branchcycles = static_cast<u8>(w.branchcycles);
    }
    const u32 branchcycles = waitcache.branchcycles;
    addr = waitcache.pointer;
    u32 ran = 0;
    if (pc != start) {
        // Left on the branch: it goes back first.
        ran = branchcycles;
        d->pc = static_cast<u16>(start);
        addrtmp = static_cast<u16>(start);
        cyclesexec = static_cast<int>(branchcycles);
        if (ran >= budget) return ran;
    }
    // The instructions before the budget, then the one that reaches it: a branch (left at the start) when
    // the cycles before it end after a read, else a read (left on the branch).
    const u32 round = 3 + branchcycles;
    const u32 before = budget - ran - 1;
    const u32 rounds = wholerounds(before, round);
    if (before - rounds * round >= 3) {
        addrtmp = static_cast<u16>(start);
        cyclesexec = static_cast<int>(branchcycles);
        return ran + (rounds + 1) * round;
    }
    if (rounds) addrtmp = static_cast<u16>(start);
    d->pc = static_cast<u16>(start + 2);
    cyclesexec = 3;
    return ran + rounds * round + 3;
}

static inline bool interrupt_due(const dead6502data_t *d) {
    return (d->pending & 1) || ((d->pending & 2) && !(d->p & FLAG_I));
}

// A step with nothing to burn and no interrupt due, as the run loop keeps them.
static inline void quickstep(dead6502data_t *d) {
    const u32 opaddr = d->pc;
    const u8 *const page = d->opreadpages[opaddr >> 12];
    if (!page) {
        step_slow(d);
        return;
    }
    const u8 opcode = page[opaddr & pagemask[opaddr >> 12]];
    d->pc = static_cast<u16>(opaddr + 1);
    cyclesexec = cycletable[opcode];
    dispatch(opcode);
}

// Flattened: every handler the dispatch names is built into the loop.
[[gnu::flatten]] u32 dead6502_run(i32 *clock, u32 until, u32 (*reached)()) {
    dead6502data_t *const d = data;
    u32 clk = static_cast<u32>(*clock);
    for (;;) {
        if (stepflags) {
            *clock = static_cast<i32>(clk);
            stepflags = 0;
            return DEAD6502_BADOPCODE;
        }
        if (clk >= until || yielded) {
            yielded = false;
            *clock = static_cast<i32>(clk);
            until = reached();
            if (!until) return 0;
            clk = static_cast<u32>(*clock);
        }
        runlimit = until;
        *clock = static_cast<i32>(clk);
        if (burn || irqpoll || interrupt_due(d)) {
            step(d);
            clk += 3 * static_cast<u32>(cyclesexec);
            continue;
        }
        if (const u32 n = waitrun(d, (until - clk + 2) / 3)) {
            clk += 3 * n;
            continue;
        }
        while (clk < runlimit) {
            *clock = static_cast<i32>(clk);
            quickstep(d);
            clk += 3 * static_cast<u32>(cyclesexec);
        }
    }
}

void dead6502_nmi() {
    data->pending |= 1;
    runlimit = 0;
}
void dead6502_nmi_next() {
    data->pending |= 1;
    nmidelay = true;
    runlimit = 0;
}
void dead6502_irq() {
    data->pending |= 2;
    runlimit = 0;
}
void dead6502_burn(int cycles) {
    burn += cycles;
    runlimit = 0;
}
void dead6502_yield() {
    yielded = true;
    runlimit = 0;
}
u8 dead6502_read(u32 address) { return rd(address & 0xFFFF); }
u8 dead6502_peek(u32 address) {
    if (!data) return 0;
    const u32 a = address & 0xFFFF, page = a >> 12;
    const u8 *p = data->readpages[page] ? data->readpages[page] : data->opreadpages[page];
    return p ? p[a & pagemask[page]] : 0;
}
void dead6502_write(u32 address, u8 v) { wr(address & 0xFFFF, v); }
void dead6502_push(u8 v) { push(v); }
u8 dead6502_pop() { return pull(); }

u16 dead6502_getvector(int kind) {
    switch (kind) {
        case 1:
            return readword(0xFFFA);
        case 2:
            return readword(0xFFFE);
        case 4:
            return readword(0xFFFC);
        default:
            return 0;
    }
}

int dead6502_getcycles() { return cyclesexec; }
const dead6502_opinfo_t &dead6502_opinfo(u8 opcode) { return opinfo[opcode]; }
