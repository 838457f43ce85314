// YM2413-compatible FM synthesis for the VRC7.
//
// Each channel is a modulator feeding a carrier. An operator looks its phase up in a quarter-wave table
// of -log2(sin), adds its attenuation in the same log domain and turns the sum back into a level through
// a 2^-x table, so levels multiply by adding. Attenuations are in envelope units of 0.375 dB (16 units of
// the log tables). The modulator's output (about +/-2047) shifts the carrier's phase by twice its value in
// 1/1024 periods; its own phase takes the mean of its last two outputs, scaled by the feedback setting.
#include "sound/opll.hpp"

#include <new>

const u8 opll_vrc7_patches[15][8] = {
    {0x03, 0x21, 0x05, 0x06, 0xE8, 0x81, 0x42, 0x27},  // buzzy bell
    {0x13, 0x41, 0x14, 0x0D, 0xD8, 0xF6, 0x23, 0x12},  // guitar
    {0x11, 0x11, 0x08, 0x08, 0xFA, 0xB2, 0x20, 0x12},  // wurly
    {0x31, 0x61, 0x0C, 0x07, 0xA8, 0x64, 0x61, 0x27},  // flute
    {0x32, 0x21, 0x1E, 0x06, 0xE1, 0x76, 0x01, 0x28},  // clarinet
    {0x02, 0x01, 0x06, 0x00, 0xA3, 0xE2, 0xF4, 0xF4},  // synth
    {0x21, 0x61, 0x1D, 0x07, 0x82, 0x81, 0x11, 0x07},  // trumpet
    {0x23, 0x21, 0x22, 0x17, 0xA2, 0x72, 0x01, 0x17},  // organ
    {0x35, 0x11, 0x25, 0x00, 0x40, 0x73, 0x72, 0x01},  // bells
    {0xB5, 0x01, 0x0F, 0x0F, 0xA8, 0xA5, 0x51, 0x02},  // vibes
    {0x17, 0xC1, 0x24, 0x07, 0xF8, 0xF8, 0x22, 0x12},  // vibraphone
    {0x71, 0x23, 0x11, 0x06, 0x65, 0x74, 0x18, 0x16},  // tutti
    {0x01, 0x02, 0xD3, 0x05, 0xC9, 0x95, 0x03, 0x02},  // fretless
    {0x61, 0x63, 0x0C, 0x00, 0x94, 0xC0, 0x33, 0xF6},  // synth bass
    {0x21, 0x72, 0x0D, 0x00, 0xC1, 0xD5, 0x56, 0x06},  // sweep
};

// -log2(sin((2i + 1) pi / 1024)) in 8 fractional bits: the first quarter of the wave.
static constexpr u16 logsin[256] = {
    2137, 1731, 1543, 1419, 1326, 1252, 1190, 1137, 1091, 1050, 1013, 979, 949, 920, 894, 869, 846, 825, 804, 785,
    767,  749,  732,  717,  701,  687,  672,  659,  646,  633,  621,  609, 598, 587, 576, 566, 556, 546, 536, 527,
    518,  509,  501,  492,  484,  476,  468,  461,  453,  446,  439,  432, 425, 418, 411, 405, 399, 392, 386, 380,
    375,  369,  363,  358,  352,  347,  341,  336,  331,  326,  321,  316, 311, 307, 302, 297, 293, 289, 284, 280,
    276,  271,  267,  263,  259,  255,  251,  248,  244,  240,  236,  233, 229, 226, 222, 219, 215, 212, 209, 205,
    202,  199,  196,  193,  190,  187,  184,  181,  178,  175,  172,  169, 167, 164, 161, 159, 156, 153, 151, 148,
    146,  143,  141,  138,  136,  134,  131,  129,  127,  125,  122,  120, 118, 116, 114, 112, 110, 108, 106, 104,
    102,  100,  98,   96,   94,   92,   91,   89,   87,   85,   83,   82,  80,  78,  77,  75,  74,  72,  70,  69,
    67,   66,   64,   63,   62,   60,   59,   57,   56,   55,   53,   52,  51,  49,  48,  47,  46,  45,  43,  42,
    41,   40,   39,   38,   37,   36,   35,   34,   33,   32,   31,   30,  29,  28,  27,  26,  25,  24,  23,  23,
    22,   21,   20,   20,   19,   18,   17,   17,   16,   15,   15,   14,  13,  13,  12,  12,  11,  10,  10,  9,
    9,    8,    8,    7,    7,    7,    6,    6,    5,    5,    5,    4,   4,   4,   3,   3,   3,   2,   2,   2,
    2,    1,    1,    1,    1,    1,    1,    1,    0,    0,    0,    0,   0,   0,   0,   0,
};

// 2047 * 2^(-i / 256).
static constexpr u16 exptab[256] = {
    2047, 2041, 2036, 2030, 2025, 2019, 2014, 2009, 2003, 1998, 1992, 1987, 1982, 1976, 1971, 1966, 1960, 1955, 1950,
    1944, 1939, 1934, 1929, 1923, 1918, 1913, 1908, 1903, 1898, 1892, 1887, 1882, 1877, 1872, 1867, 1862, 1857, 1852,
    1847, 1842, 1837, 1832, 1827, 1822, 1817, 1812, 1807, 1802, 1798, 1793, 1788, 1783, 1778, 1773, 1769, 1764, 1759,
    1754, 1750, 1745, 1740, 1735, 1731, 1726, 1721, 1717, 1712, 1707, 1703, 1698, 1694, 1689, 1684, 1680, 1675, 1671,
    1666, 1662, 1657, 1653, 1648, 1644, 1639, 1635, 1631, 1626, 1622, 1617, 1613, 1609, 1604, 1600, 1596, 1591, 1587,
    1583, 1578, 1574, 1570, 1566, 1561, 1557, 1553, 1549, 1545, 1540, 1536, 1532, 1528, 1524, 1520, 1516, 1512, 1507,
    1503, 1499, 1495, 1491, 1487, 1483, 1479, 1475, 1471, 1467, 1463, 1459, 1455, 1451, 1447, 1444, 1440, 1436, 1432,
    1428, 1424, 1420, 1416, 1413, 1409, 1405, 1401, 1397, 1394, 1390, 1386, 1382, 1379, 1375, 1371, 1367, 1364, 1360,
    1356, 1353, 1349, 1345, 1342, 1338, 1335, 1331, 1327, 1324, 1320, 1317, 1313, 1309, 1306, 1302, 1299, 1295, 1292,
    1288, 1285, 1281, 1278, 1274, 1271, 1268, 1264, 1261, 1257, 1254, 1251, 1247, 1244, 1240, 1237, 1234, 1230, 1227,
    1224, 1220, 1217, 1214, 1211, 1207, 1204, 1201, 1198, 1194, 1191, 1188, 1185, 1181, 1178, 1175, 1172, 1169, 1166,
    1162, 1159, 1156, 1153, 1150, 1147, 1144, 1141, 1137, 1134, 1131, 1128, 1125, 1122, 1119, 1116, 1113, 1110, 1107,
    1104, 1101, 1098, 1095, 1092, 1089, 1086, 1083, 1080, 1078, 1075, 1072, 1069, 1066, 1063, 1060, 1057, 1054, 1052,
    1049, 1046, 1043, 1040, 1037, 1035, 1032, 1029, 1026,
};

// The whole period of -log2(sin) built from the quarter table, the negative half moved up by NEG so that
// one lookup in the signed table below gives the sign as well; the half-sine's negative half sits where
// every attenuation gives 0.
static constexpr u32 ATT_MAX = 127 << 4;             // the largest attenuation in log units
static constexpr u16 HALF_OFF = 11 << 8;             // 2^-11 of the largest level is 0
static constexpr u32 NEG = HALF_OFF + ATT_MAX + 16;  // above every positive sum
struct wave_t {
    u16 v[2][1024];
    constexpr wave_t() : v() {
        for (int i = 0; i < 1024; i++) {
            const int q = (i & 256) ? 255 - (i & 255) : i & 255;
            v[0][i] = static_cast<u16>(logsin[q] + ((i & 512) ? NEG : 0));
            v[1][i] = (i & 512) ? HALF_OFF : v[0][i];
        }
    }
};
static constexpr wave_t waves;

// The signed level 2^-x of every sum of a wave entry and an attenuation: exptab shifted by the whole part,
// 0 from 11 whole steps on, negated above NEG.
struct expfull_t {
    i16 v[2 * NEG];
    constexpr expfull_t() : v() {
        for (u32 l = 0; l < NEG; l++) {
            const i16 e = static_cast<i16>(l >= (12 << 8) ? 0 : exptab[l & 255] >> (l >> 8));
            v[l] = e;
            v[NEG + l] = static_cast<i16>(-e);
        }
    }
};
static constexpr expfull_t expfull;

// The same shifted to the carrier's 9-bit output, for the block runner's carriers.
struct expcar_t {
    i16 v[2 * NEG];
    constexpr expcar_t() : v() {
        for (u32 l = 0; l < 2 * NEG; l++) v[l] = static_cast<i16>(expfull.v[l] >> 3);
    }
};
static constexpr expcar_t expcar;
static_assert(2137 + ATT_MAX < NEG && NEG + 2137 + ATT_MAX < 2 * NEG);

static constexpr u8 ml2[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};
static constexpr u8 ksl_table[16] = {0, 48, 64, 74, 80, 86, 90, 94, 96, 100, 102, 104, 106, 108, 110, 112};
// Which of eight considered envelope steps advance, by rate & 3 (4, 5, 6 and 7 of 8).
static constexpr u8 step_pattern[4] = {0x55, 0x75, 0x77, 0x7F};
// The extra level of the fastest decay rates 56-59: 8, 10, 12 and 14 levels per 8 samples.
static constexpr u8 extra_pattern[4] = {0x00, 0x11, 0x55, 0x77};
static constexpr u8 EG_OFF = 124;     // an operator this quiet outputs nothing at all
static constexpr u8 EG_DAMPED = 120;  // where the damping before a new note ends
static constexpr u32 PHASE_MASK = 0x7FFFF;

static u8 reg_fnum_lo(const opll_t *o, int c) { return o->regs[0x10 + c]; }
static u8 reg_key(const opll_t *o, int c) { return o->regs[0x20 + c]; }
static u32 fnum(const opll_t *o, int c) { return reg_fnum_lo(o, c) | (reg_key(o, c) & 1) << 8; }
static u32 block(const opll_t *o, int c) { return (reg_key(o, c) >> 1) & 7; }

static u32 rks(const opll_t *o, int c, int op) {
    const u32 kcode = block(o, c) * 2 + (fnum(o, c) >> 8);
    return (o->ch[c].patch[op] & 0x10) ? kcode : kcode >> 2;
}

static u8 op_rate(const opll_t *o, int c, int op) {
    const opll_op_t &p = o->ch[c].op[op];
    const u8 *patch = o->ch[c].patch;
    u32 r;
    switch (p.egstate) {
        case EG_DAMP:
            r = 12;
            break;
        case EG_ATTACK:
            r = patch[4 + op] >> 4;
            break;
        case EG_DECAY:
            r = patch[4 + op] & 15;
            break;
        case EG_SUSTAIN:
            r = (patch[op] & 0x20) ? 0 : patch[6 + op] & 15;
            break;
        default:
            if (reg_key(o, c) & 0x20)
                r = 5;
            else
                r = (patch[op] & 0x20) ? patch[6 + op] & 15 : 7;
            break;
    }
    if (r == 0) return 0;
    const u32 rate = 4 * r + rks(o, c, op);
    return static_cast<u8>(rate > 63 ? 63 : rate);
}

static u8 op_ksl(const opll_t *o, int c, int op) {
    const u32 k = o->ch[c].patch[2 + op] >> 6;
    const int t = ksl_table[fnum(o, c) >> 5] - 16 * (7 - static_cast<int>(block(o, c)));
    if (k == 0 || t <= 0) return 0;
    return static_cast<u8>(k == 1 ? t >> 2 : k == 2 ? t >> 1 : t);
}

// Phase step per output sample; `pm` is the vibrato offset added to twice the F-number.
static u32 op_step(const opll_t *o, int c, int op, int pm) {
    const u32 mult = ml2[o->ch[c].patch[op] & 15];
    const int f2 = 2 * static_cast<int>(fnum(o, c)) + pm;
    const u32 native = ((static_cast<u32>(f2 < 0 ? 0 : f2) * mult) << block(o, c)) >> 2;
    return static_cast<u32>(static_cast<u64>(native) * o->stepratio >> 16);
}

// Rebuilds everything derived from the registers of channel c.
static constexpr u32 EG_NEVER = 0x7FFFFFFF;

// The rate and its gating mask for the operator's state: slow rates are considered only every 2^shift
// chip samples (attack steps with the counter's two lowest bits ignored), fast ones every sample.
static void set_rate(opll_t *o, int c, int op) {
    opll_op_t &p = o->ch[c].op[op];
    o->egmin = 0;
    o->attdirty = true;
    p.rate = op_rate(o, c, op);
    if (p.rate < 4 || (p.egstate != EG_ATTACK && p.egstate != EG_DAMP && p.eglevel >= 127))
        p.egmask = EG_NEVER;
    else if (p.egstate == EG_ATTACK)
        p.egmask = p.rate >= 44 ? 0 : (1u << (11 - p.rate / 4)) - 1;
    else
        p.egmask = p.rate >= 52 ? 0 : (1u << (13 - p.rate / 4)) - 1;
}

// Rebuilds everything derived from the registers of channel c.
static void ch_update(opll_t *o, int c) {
    opll_ch_t &ch = o->ch[c];
    const u8 inst = o->regs[0x30 + c] >> 4;
    ch.patch = inst == 0 ? o->regs : opll_vrc7_patches[inst - 1];
    const u8 *patch = ch.patch;
    for (int op = 0; op < 2; op++) {
        opll_op_t &p = ch.op[op];
        p.step = op_step(o, c, op, 0);
        p.vibstep = ((ml2[patch[op] & 15] << block(o, c)) * o->stepratio) >> 18;
        p.ksl = op_ksl(o, c, op);
        p.level = static_cast<u16>(p.ksl + (op == 0 ? 2u * (patch[2] & 0x3F) : 8u * (o->regs[0x30 + c] & 15)));
        p.ammask = (patch[op] & 0x80) ? 0xFF : 0;
        p.wave = waves.v[(patch[3] & (op == 0 ? 0x08 : 0x10)) ? 1 : 0];
        set_rate(o, c, op);
    }
    const u32 fb = patch[3] & 7;
    ch.fbshift = static_cast<u8>(fb ? 8 - fb : 0);
    ch.vib = static_cast<u8>((patch[0] >> 6 & 1) | (patch[1] >> 5 & 2));
}

static void set_state(opll_t *o, int c, int op, u8 state) {
    o->ch[c].op[op].egstate = state;
    set_rate(o, c, op);
}

// Whether the envelope steps at chip sample t for a rate whose steps are considered every 2^shift samples:
// of each 8 considered, 4 to 7 go ahead by rate & 3.
static bool gate(u32 t, u32 rate, int shift) { return (step_pattern[rate & 3] >> ((t >> shift) & 7)) & 1; }

static void attack_step(opll_op_t &p, int frac) {
    const int next = p.eglevel - (p.eglevel >> frac) - 1;
    p.eglevel = static_cast<u8>(next < 0 ? 0 : next);
}

static u32 decay_add(u32 t, u32 rate) {
    if (rate < 56) return (step_pattern[rate & 3] >> (t & 7)) & 1;
    if (rate < 60) return 1 + ((extra_pattern[rate & 3] >> (t & 7)) & 1);
    return 2;
}

// The envelope steps of one operator for chip samples c0 + 1 .. c0 + n; the caller skips the spans in which
// the operator's gating mask lets no step through, which is most of them.
static void eg_run(opll_t *o, int c, int op, u32 c0, u32 n) {
    opll_op_t &p = o->ch[c].op[op];
    const u32 rate = p.rate;
    if (p.egstate == EG_ATTACK) {
        if (rate >= 60) {
            p.eglevel = 0;
        } else if (rate >= 48) {
            // From rate 48 up a step comes every sample and takes a growing fraction of the level.
            const int frac = rate >= 56 ? 2 : rate >= 52 ? 3 : 4;
            for (u32 i = 0; i < n && p.eglevel > 0; i++) attack_step(p, frac);
        } else if (rate >= 4) {
            // Attack steps are gated like decay steps with the two lowest counter bits ignored.
            const int shift = 11 - static_cast<int>(rate / 4);
            for (u32 t = ((c0 >> shift) + 1) << shift; t <= c0 + n; t += 1u << shift)
                if (gate(t, rate, shift) && p.eglevel > 0) attack_step(p, 4);
        }
        if (p.eglevel == 0) set_state(o, c, op, EG_DECAY);
        return;
    }
    if (rate < 4 || p.eglevel >= 127) {
        if (p.egstate == EG_DECAY && (p.eglevel >> 3) >= (o->ch[c].patch[6 + op] >> 4)) set_state(o, c, op, EG_SUSTAIN);
        return;
    }
    u32 level = p.eglevel;
    if (rate < 52) {
        const int shift = 13 - static_cast<int>(rate / 4);
        for (u32 t = ((c0 >> shift) + 1) << shift; t <= c0 + n; t += 1u << shift) level += gate(t, rate, shift);
    } else {
        for (u32 t = c0 + 1; t <= c0 + n; t++) level += decay_add(t, rate);
    }
    p.eglevel = static_cast<u8>(level > 127 ? 127 : level);
    if (p.eglevel == 127) p.egmask = EG_NEVER;
    if (p.egstate == EG_DECAY && (p.eglevel >> 3) >= (o->ch[c].patch[6 + op] >> 4)) set_state(o, c, op, EG_SUSTAIN);
}

// Whether any envelope of the channel may have moved.
static bool eg_channel(opll_t *o, int c, u32 c0, u32 n) {
    opll_ch_t &ch = o->ch[c];
    bool ran = false;
    for (int op = 0; op < 2; op++) {
        if ((c0 & ch.op[op].egmask) + n > ch.op[op].egmask) {
            eg_run(o, c, op, c0, n);
            ran = true;
        }
    }
    // The carrier ends the damping of both operators; the new note starts from phase 0.
    if (ch.op[1].egstate == EG_DAMP && ch.op[1].eglevel >= EG_DAMPED) {
        for (int op = 0; op < 2; op++) {
            ch.op[op].phase = 0;
            set_state(o, c, op, EG_ATTACK);
            if (ch.op[op].rate >= 60) ch.op[op].eglevel = 0;
        }
        ran = true;
    }
    return ran;
}

static void key_on(opll_t *o, int c) {
    for (int op = 0; op < 2; op++) set_state(o, c, op, EG_DAMP);
}

static void key_off(opll_t *o, int c) { set_state(o, c, 1, EG_RELEASE); }

void opll_write(opll_t *o, u8 reg, u8 value) {
    if (!o || reg >= 64) return;
    o->attdirty = true;
    if (reg == 0x0F) {
        o->regs[reg] = value & 15;
        return;
    }
    if (reg <= 7) {
        o->regs[reg] = value;
        for (int c = 0; c < OPLL_CHANNELS; c++)
            if ((o->regs[0x30 + c] >> 4) == 0) ch_update(o, c);
        return;
    }
    const int c = reg & 15;
    if (reg < 0x10 || c >= OPLL_CHANNELS) return;
    const u8 old = o->regs[reg];
    o->regs[reg] = value;
    if ((reg & 0xF0) == 0x20 && ((old ^ value) & 0x10)) {
        if (value & 0x10)
            key_on(o, c);
        else
            key_off(o, c);
    }
    if (reg < 0x40) ch_update(o, c);
}

// The tremolo's attenuation: 0 for 15 steps, up to 13 in steps of 8, 13 for 3 steps, down again.
static u32 am_level(u32 pos) {
    if (pos < 15) return 0;
    if (pos < 111) return (pos - 15) / 8 + 1;
    if (pos < 114) return 13;
    return 12 - (pos - 114) / 8;
}

// The channel's phase steps with the vibrato's offset for its phase pmphase: over the eight phases 0, h/2,
// h, h/2, 0, -h/2, -h, -h/2 with h the F-number's top bits.
static void ch_steps(opll_t *o, int c, u32 pmphase) {
    opll_ch_t &ch = o->ch[c];
    const int h = static_cast<int>(fnum(o, c) >> 6);
    int pm = (pmphase & 3) == 0 ? 0 : (pmphase & 3) == 2 ? h : h >> 1;
    if (pmphase & 4) pm = -pm;
    for (int op = 0; op < 2; op++) {
        opll_op_t &p = ch.op[op];
        p.curstep = p.step + ((ch.vib >> op & 1) ? static_cast<u32>(pm * static_cast<i32>(p.vibstep)) : 0);
    }
}

// The operators' attenuations from their envelopes, levels and the tremolo.
static void ch_att(opll_ch_t &ch, u32 am, u32 full) {
    for (opll_op_t &p : ch.op) {
        const u32 eg = p.eglevel & full;
        const u32 att = eg + p.level + (am & p.ammask);
        p.on = eg < EG_OFF;
        p.attl = static_cast<u16>((att > 127 ? 127 : att) << 4);
    }
}

// One operator's output, -2047..2047: the wave's log level plus the attenuation, through 2^-x, signed.
static inline i32 op_out(const u16 *wave, u32 index, u32 attl) { return expfull.v[wave[index & 1023] + attl]; }

// The bookkeeping of one output sample: the chip samples that fall into it, the LFOs, the envelope steps
// and the attenuations and phase steps they leave. The operators are then heard at what it leaves.
static void opll_tick(opll_t *o) {
    o->tickfrac += o->stepratio;
    const u32 n = o->tickfrac >> 16;
    o->tickfrac &= 0xFFFF;
    // The counter keeps 24 bits (a multiple of every gating period), so c0 + n never wraps in the loops.
    const u32 c0 = o->egcounter;
    o->egcounter = (c0 + n) & 0xFFFFFF;
    // The test register: bit 0 envelopes heard at full level, bit 1 LFOs held at their start, bit 2 phases
    // held at 0, bit 3 LFOs stepping every chip sample.
    const u8 test = o->regs[0x0F];
    if (test & 2) {
        o->ampos = 0;
        o->amsub = 0;
        o->pmcount = 0;
    } else if (test & 8) {
        o->ampos = static_cast<u8>((o->ampos + n) % 210);
        o->pmcount = static_cast<u16>((o->pmcount + (n << 10)) & 8191);
    } else {
        u32 a = o->amsub + n;
        for (; a >= 64; a -= 64) o->ampos = o->ampos >= 209 ? 0 : o->ampos + 1;
        o->amsub = static_cast<u8>(a);
        o->pmcount = static_cast<u16>((o->pmcount + n) & 8191);
    }
    const u32 am = am_level(o->ampos);
    const u32 pmphase = o->pmcount >> 10;
    const u8 full = (test & 1) ? 0 : 0xFF;
    // The vibrato moves every 1024 chip samples: the steps stand until then or a write.
    if (o->attdirty || pmphase != o->pmlast) {
        o->pmlast = static_cast<u8>(pmphase);
        for (int c = 0; c < OPLL_CHANNELS; c++) ch_steps(o, c, pmphase);
    }
    const bool all = o->attdirty || am != o->amlast || full != o->fulllast;
    o->attdirty = false;
    o->amlast = static_cast<u8>(am);
    o->fulllast = full;
    // Most samples no envelope steps: the fastest operator's mask tells.
    if (n && (c0 & o->egmin) + n > o->egmin) {
        u32 egmin = EG_NEVER;
        for (int c = 0; c < OPLL_CHANNELS; c++) {
            if (eg_channel(o, c, c0, n) || all) ch_att(o->ch[c], am, full);
            egmin &= o->ch[c].op[0].egmask & o->ch[c].op[1].egmask;
        }
        o->egmin = egmin;
        o->attdirty = false;
    } else if (all) {
        for (opll_ch_t &ch : o->ch) ch_att(ch, am, full);
    }
}

// The operators heard for one sample after its tick, the phases moved on.
static i16 opll_out(opll_t *o) {
    i32 sum = 0;
    for (int c = 0; c < OPLL_CHANNELS; c++) {
        opll_ch_t &ch = o->ch[c];
        opll_op_t &m = ch.op[0];
        opll_op_t &k = ch.op[1];
        if (k.on) {
            i32 mout = 0;
            if (m.on) {
                const i32 self = ch.fbshift ? (m.out[0] + m.out[1]) >> ch.fbshift : 0;
                mout = op_out(m.wave, (m.phase >> 9) + static_cast<u32>(self), m.attl);
            }
            m.out[1] = m.out[0];
            m.out[0] = static_cast<i16>(mout);
            sum += op_out(k.wave, (k.phase >> 9) + static_cast<u32>(2 * mout), k.attl) >> 3;
        } else {
            m.out[0] = m.out[1] = 0;
        }
        // Only the low 19 bits are heard; the state keeps them alone.
        m.phase += m.curstep;
        k.phase += k.curstep;
    }
    if (o->regs[0x0F] & 4)
        for (opll_ch_t &ch : o->ch) ch.op[0].phase = ch.op[1].phase = 0;
    return static_cast<i16>(sum);
}

i16 opll_calc(opll_t *o) {
    if (!o) return 0;
    opll_tick(o);
    return opll_out(o);
}

// One channel heard for n samples at the attenuations and steps that stand, added into out.
static void ch_block(opll_ch_t &ch, i32 *out, u32 n) {
    opll_op_t &m = ch.op[0];
    opll_op_t &k = ch.op[1];
    u32 pm = m.phase, pc = k.phase;
    const u32 sm = m.curstep, sc = k.curstep;
    if (!k.on) {
        m.out[0] = m.out[1] = 0;
        m.phase = pm + n * sm;
        k.phase = pc + n * sc;
        return;
    }
    const u16 *wc = k.wave;
    const i16 *ec = expcar.v + k.attl;
    i32 o0 = m.out[0], o1 = m.out[1];
    if (!m.on) {
        for (u32 i = 0; i < n; i++) {
            out[i] += ec[wc[(pc >> 9) & 1023]];
            pc += sc;
        }
        pm += n * sm;
        o1 = n == 1 ? o0 : 0;
        o0 = 0;
    } else {
        const u16 *wm = m.wave;
        const i16 *em = expfull.v + m.attl;
        const int fb = ch.fbshift;
        if (fb) {
            // Two samples a turn: the feedback takes the sum of the last two outputs, so the newer one
            // simply takes the older one's place.
            u32 i = 0;
            for (; i + 1 < n; i += 2) {
                const i32 a = em[wm[((pm >> 9) + static_cast<u32>((o0 + o1) >> fb)) & 1023]];
                out[i] += ec[wc[((pc >> 9) + static_cast<u32>(2 * a)) & 1023]];
                pm += sm;
                pc += sc;
                const i32 b = em[wm[((pm >> 9) + static_cast<u32>((a + o0) >> fb)) & 1023]];
                out[i + 1] += ec[wc[((pc >> 9) + static_cast<u32>(2 * b)) & 1023]];
                pm += sm;
                pc += sc;
                o1 = a;
                o0 = b;
            }
            if (i < n) {
                const i32 mout = em[wm[((pm >> 9) + static_cast<u32>((o0 + o1) >> fb)) & 1023]];
                o1 = o0;
                o0 = mout;
                out[i] += ec[wc[((pc >> 9) + static_cast<u32>(2 * mout)) & 1023]];
                pm += sm;
                pc += sc;
            }
        } else {
            for (u32 i = 0; i < n; i++) {
                const i32 mout = em[wm[(pm >> 9) & 1023]];
                o1 = o0;
                o0 = mout;
                out[i] += ec[wc[((pc >> 9) + static_cast<u32>(2 * mout)) & 1023]];
                pm += sm;
                pc += sc;
            }
        }
    }
    m.out[0] = static_cast<i16>(o0);
    m.out[1] = static_cast<i16>(o1);
    m.phase = pm;
    k.phase = pc;
}

// A run of output samples as opll_run takes them: the counters at its start and the chip samples that
// fall into each of its samples.
struct span_t {
    u32 c0, f0, ratio, count;
    u32 amsub, ampos, pm;
    // Chip samples from the run's start through the end of sample v (v = 0: none).
    u32 ticks(u32 v) const { return (f0 + v * ratio) >> 16; }
    // The first sample whose chip samples reach `rel` chip samples after the run's start.
    u32 sample_at(u32 rel) const { return ((rel << 16) - f0 - 1) / ratio; }
};

// Channel c heard over the whole run, added into out. The channel's own events (its envelope steps, and
// the tremolo's and the vibrato's when it uses them) split the run; between them its operators run at the
// attenuations and steps that stand. The same operator steps, in the same samples, as opll_calc takes.
static void ch_span(opll_t *o, int c, const span_t &sp, i32 *out) {
    opll_ch_t &ch = o->ch[c];
    const bool am_used = (ch.op[0].ammask | ch.op[1].ammask) != 0;
    const bool pm_used = ch.vib != 0;
    const u32 total = sp.ticks(sp.count);
    // The steps stand for the whole run without the vibrato; a write before it may have changed them.
    if (!pm_used || o->attdirty) ch_steps(o, c, ((sp.pm + sp.ticks(1)) & 8191) >> 10);
    u32 s = 0;
    while (s < sp.count) {
        const u32 a = sp.ticks(s), b = sp.ticks(s + 1);
        const u32 n = b - a;
        if (n) {
            const u32 cs = sp.c0 + a;
            for (int op = 0; op < 2; op++) {
                const u32 mask = ch.op[op].egmask;
                if ((cs & mask) + n > mask) eg_run(o, c, op, cs, n);
            }
            // The carrier ends the damping of both operators; the new note starts from phase 0.
            if (ch.op[1].egstate == EG_DAMP && ch.op[1].eglevel >= EG_DAMPED) {
                for (int op = 0; op < 2; op++) {
                    ch.op[op].phase = 0;
                    set_state(o, c, op, EG_ATTACK);
                    if (ch.op[op].rate >= 60) ch.op[op].eglevel = 0;
                }
            }
        }
        const u32 amsteps = (sp.amsub + b) >> 6;
        u32 ampos = sp.ampos + amsteps;
        if (ampos >= 210) ampos -= 210;
        ch_att(ch, am_level(ampos), 0xFF);
        if (pm_used) ch_steps(o, c, ((sp.pm + b) & 8191) >> 10);
        // The next chip sample at which something of the channel's moves, counted from the run's start.
        u32 next = total + 1;
        for (const opll_op_t &p : ch.op) {
            if (p.egmask == EG_NEVER) continue;
            const u32 t = (((sp.c0 + b) | p.egmask) + 1) - sp.c0;
            next = t < next ? t : next;
        }
        if (am_used) {
            const u32 t = b + 64 - ((sp.amsub + b) & 63);
            next = t < next ? t : next;
        }
        if (pm_used) {
            const u32 t = b + 1024 - ((sp.pm + b) & 1023);
            next = t < next ? t : next;
        }
        if (ch.op[1].egstate == EG_DAMP && ch.op[1].eglevel >= EG_DAMPED) next = b + 1;
        u32 e = next > total ? sp.count : sp.sample_at(next);
        if (e > sp.count) e = sp.count;
        ch_block(ch, out + s, e - s);
        s = e;
    }
}

void opll_run(opll_t *o, i16 *out, u32 count) {
    if (!o) {
        for (u32 i = 0; i < count; i++) out[i] = 0;
        return;
    }
    // The test register's effects, and rates far below the chip's, are the per-sample path's alone.
    if (o->regs[0x0F] || o->stepratio > (1u << 22)) {
        for (u32 i = 0; i < count; i++) out[i] = opll_calc(o);
        return;
    }
    i32 sum[OPLL_BLOCK];
    while (count) {
        span_t sp;
        sp.count = count < OPLL_BLOCK ? count : OPLL_BLOCK;
        sp.c0 = o->egcounter;
        sp.f0 = o->tickfrac;
        sp.ratio = o->stepratio;
        sp.amsub = o->amsub;
        sp.ampos = o->ampos;
        sp.pm = o->pmcount;
        for (u32 i = 0; i < sp.count; i++) sum[i] = 0;
        for (int c = 0; c < OPLL_CHANNELS; c++) ch_span(o, c, sp, sum);
        for (u32 i = 0; i < sp.count; i++) out[i] = static_cast<i16>(sum[i]);
        // The counters at the run's end, and what the per-sample path compares against.
        const u32 total = sp.ticks(sp.count);
        o->tickfrac = (sp.f0 + sp.count * sp.ratio) & 0xFFFF;
        o->egcounter = (sp.c0 + total) & 0xFFFFFF;
        u32 ampos = sp.ampos + ((sp.amsub + total) >> 6);
        if (ampos >= 210) ampos -= 210;
        o->ampos = static_cast<u8>(ampos);
        o->amsub = static_cast<u8>((sp.amsub + total) & 63);
        o->pmcount = static_cast<u16>((sp.pm + total) & 8191);
        o->amlast = static_cast<u8>(am_level(o->ampos));
        o->pmlast = static_cast<u8>(o->pmcount >> 10);
        o->fulllast = 0xFF;
        o->attdirty = false;
        u32 egmin = EG_NEVER;
        for (const opll_ch_t &ch : o->ch) egmin &= ch.op[0].egmask & ch.op[1].egmask;
        o->egmin = egmin;
        out += sp.count;
        count -= sp.count;
    }
}

void opll_reset(opll_t *o) {
    if (!o) return;
    const u32 ratio = o->stepratio;
    *o = opll_t{};
    o->stepratio = ratio;
    for (int c = 0; c < OPLL_CHANNELS; c++) {
        for (opll_op_t &p : o->ch[c].op) {
            p.eglevel = 127;
            p.egstate = EG_RELEASE;
        }
        ch_update(o, c);
    }
}

void opll_audioreset(opll_t *o) {
    if (!o) return;
    const u32 counter = o->egcounter;
    const u16 pm = o->pmcount;
    opll_reset(o);
    o->egcounter = counter;
    o->pmcount = pm;
}

opll_t *opll_create(u32 clock, u32 rate) {
    if (clock < 72 || rate == 0) return nullptr;
    opll_t *o = new (std::nothrow) opll_t{};
    if (!o) return nullptr;
    o->stepratio = static_cast<u32>((static_cast<u64>(clock) << 16) / (72ull * rate));
    opll_reset(o);
    return o;
}

void opll_delete(opll_t *o) { delete o; }

void opll_state(opll_t *o, payload_t &p) {
    for (opll_ch_t &ch : o->ch)
        for (opll_op_t &op : ch.op) op.phase &= PHASE_MASK;
    payload_u8s(p, o->regs, 64);
    for (opll_ch_t &ch : o->ch) {
        for (opll_op_t &op : ch.op) {
            payload_le32(p, op.phase);
            payload_u8(p, op.eglevel);
            payload_u8(p, op.egstate);
            for (i16 &v : op.out) {
                u16 u = static_cast<u16>(v);
                payload_le16(p, u);
                v = static_cast<i16>(u);
            }
        }
    }
    payload_le32(p, o->egcounter);
    payload_u8(p, o->ampos);
    payload_le32(p, o->tickfrac);
    payload_u8(p, o->amsub);
    payload_le16(p, o->pmcount);
    if (p.save) return;
    for (opll_ch_t &ch : o->ch) {
        for (opll_op_t &op : ch.op) {
            op.phase &= PHASE_MASK;
            if (op.eglevel > 127) op.eglevel = 127;
            if (op.egstate > EG_RELEASE) op.egstate = EG_RELEASE;
            for (i16 &v : op.out)
                if (v < -2047 || v > 2047) v = 0;
        }
    }
    if (o->ampos > 209) o->ampos = 0;
    o->egcounter &= 0xFFFFFF;
    o->tickfrac &= 0xFFFF;
    o->amsub &= 63;
    o->pmcount &= 8191;
    o->regs[0x0F] &= 15;
    for (int c = 0; c < OPLL_CHANNELS; c++) ch_update(o, c);
}
