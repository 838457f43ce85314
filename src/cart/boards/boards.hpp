// Every board descriptor, for the two selection tables (mapper_ines, mapper_unif).
#pragma once
#include "cart/mapper_unif.hpp"

// Selected by iNES number.
extern const mapper_t mapper0, mapper1, mapper2, mapper3, mapper4, mapper5, mapper7, mapper9, mapper10, mapper13,
    mapper34, mapper66, mapper105;
// Discrete latch boards and multicarts.
extern const mapper_t mapper11, mapper58, mapper61, mapper62, mapper70, mapper72, mapper87, mapper92, mapper94,
    mapper107, mapper108, mapper140, mapper180, mapper184, mapper185, mapper200, mapper201, mapper203, mapper225,
    mapper231, mapper240;
// Boards with a few registers of their own.
extern const mapper_t mapper6, mapper8, mapper15, mapper33, mapper39, mapper46, mapper48, mapper51, mapper57, mapper60,
    mapper71, mapper79, mapper112, mapper113, mapper133, mapper137, mapper164, mapper170, mapper193, mapper212,
    mapper214, mapper230, mapper232, mapper234, mapper242, mapper246;
// Boards with their own interrupt counters.
extern const mapper_t mapper18, mapper27, mapper50, mapper64, mapper67, mapper68, mapper254;
// Today's homebrew boards.
extern const mapper_t mapper28, mapper30, mapper111, mapper218;
// Boards built around the MMC3.
extern const mapper_t mapper44, mapper45, mapper47, mapper49, mapper52, mapper115, mapper118, mapper119, mapper165,
    mapper189, mapper191, mapper192, mapper194, mapper197, mapper245, mapper249;
// Boards with chips of their own makers.
extern const mapper_t mapper19, mapper69, mapper210;
// In C++ a const object at namespace scope is private to its file unless an extern declaration
// comes first. A board file must therefore include this header before defining its descriptor, or
// the selection tables cannot link to it.
extern const mapper_t mapper40, mapper41, mapper42, mapper65, mapper132, mapper143, mapper172, mapper173, mapper90,
    mapper209;
extern const mapper_t mapper21, mapper22, mapper23, mapper24, mapper25, mapper26, mapper73, mapper75, mapper85;

// Selected by board name.
extern const unif_board_t mapper_sunsoft_fme_7, mapper_nes_jlrom, mapper_nes_jsrom, mapper_namco_106;
// A unif_board_t wraps a mapper_t, with -1 in place of a number, and adds the board's name and six
// memory sizes in KB. The first two 70in1 entries differ only in name, both resetting with 0,
// while the third resets with 1; all three share one state function.
extern const unif_board_t mapper_mlt_caltron6in1, mapper_btl_biomiraclea, mapper_unl_22211, mapper_unl_sa_nrom,
    mapper_unl_sachen_8259a, mapper_unl_sachen_8259b, mapper_unl_sachen_8259c, mapper_unl_sachen_8259d,
    mapper_bmc_70in1, mapper_bmc_70in1a, mapper_bmc_70in1b, mapper_btl_tek2a;
// The identifier is not the board's name: that is the string in the descriptor, which can hold
// characters an identifier cannot, as "BMC-70in1A" does for mapper_bmc_70in1a.
extern const unif_board_t mapper_konami_vrc_1, mapper_konami_vrc_2, mapper_konami_vrc_2a, mapper_konami_vrc_2b,
    mapper_konami_vrc_3, mapper_konami_vrc_4, mapper_konami_vrc_4a, mapper_konami_vrc_4b, mapper_konami_vrc_4c,
    mapper_konami_vrc_4d, mapper_konami_vrc_4e, mapper_konami_vrc_6, mapper_konami_vrc_6a, mapper_konami_vrc_6b,
    mapper_konami_vrc_7, mapper_konami_vrc_7a, mapper_konami_vrc_7b;
extern const unif_board_t mapper_hvc_un1rom;
extern const unif_board_t mapper_colordreams_74_377;
// mapper_bmc_fk23c and mapper_bmc_super24in1sc03 share the MMC3's line and state code, but each
// gives mmc3_init its own sync. Their saved states differ too: the second puts three bytes of its
// own before the MMC3's.
extern const unif_board_t mapper_bmc_fk23c, mapper_bmc_super24in1sc03, mapper_unl_603_5052, mapper_unl_kof97,
    mapper_unl_h2288;
// mapper_bmc_generic42in1 has no line hook and saves its two registers itself, then syncs so that
// a loaded state maps its banks at once.
extern const unif_board_t mapper_bmc_generic42in1, mapper_btl_mario1_malee2, mapper_unl_sachen_74ls374n,
    mapper_unl_sa_0036, mapper_unl_sa_72007, mapper_unl_sa_72008;
extern const unif_board_t mapper_nes_nrom_128, mapper_nes_nrom_256;
extern const unif_board_t mapper_nes_amrom, mapper_nes_anrom, mapper_nes_an1rom, mapper_nes_aorom;
extern const unif_board_t mapper_nes_bnrom, mapper_irem_bnrom;
extern const unif_board_t mapper_nes_cnrom, mapper_taito_cnrom, mapper_konami_cnrom;
extern const unif_board_t mapper_nes_fjrom, mapper_nes_fkrom;
extern const unif_board_t mapper_nes_pnrom, mapper_nes_peeorom;
// These are separate objects, not an array, so their order here has no effect on how a board is
// found.
extern const unif_board_t mapper_nes_sarom, mapper_nes_sbrom, mapper_nes_scrom, mapper_nes_serom, mapper_nes_sfrom,
    mapper_nes_sgrom, mapper_nes_shrom, mapper_nes_sjrom, mapper_nes_skrom, mapper_nes_slrom, mapper_nes_snrom,
    mapper_nes_sorom, mapper_nes_surom, mapper_nes_sxrom;
extern const unif_board_t mapper_nes_terom, mapper_nes_tbrom, mapper_nes_tfrom, mapper_nes_tgrom, mapper_nes_tkrom,
    mapper_nes_tksrom, mapper_nes_tlrom, mapper_nes_tl1rom, mapper_nes_tl2rom, mapper_nes_tlsrom, mapper_nes_tnrom,
    mapper_nes_tr1rom, mapper_nes_tsrom, mapper_nes_tvrom, mapper_nes_tqrom, mapper_namco_108, mapper_namco_109,
    mapper_namco_118, mapper_nes_hkrom;
// A name declared here without a definition still compiles; the link fails only once something
// refers to it.
extern const unif_board_t mapper_nes_unrom, mapper_hvc_unrom, mapper_konami_unrom, mapper_nes_uorom, mapper_hvc_uorom,
    mapper_jaleco_uorom;
