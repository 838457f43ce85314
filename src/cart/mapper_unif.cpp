// The board-name table, in the order the board listing shows it.
#include "cart/mapper_unif.hpp"

#include <iterator>

#include "cart/boards/boards.hpp"
#include "platform/stricmp.hpp"

// Finds a board descriptor by name with a linear search of one fixed table, and also hands out
// that table, either one entry per call or whole as a span. Calls with a null name walk the table
// through a shared position, and any call with a name sets that position back to the start. The
// array order is therefore both the search order and the listing order. The table holds pointers
// only; the descriptors are defined elsewhere.
static const unif_board_t *const unif_boards[] = {
    // clang-format off
    &mapper_konami_vrc_1,
    &mapper_konami_vrc_2,
    &mapper_konami_vrc_2a,
    &mapper_konami_vrc_2b,
    &mapper_konami_vrc_3,
    &mapper_konami_vrc_4,
    &mapper_konami_vrc_4a,
    &mapper_konami_vrc_4b,
    &mapper_konami_vrc_4c,
    &mapper_konami_vrc_4d,
    &mapper_konami_vrc_4e,
    &mapper_konami_vrc_6,
    &mapper_konami_vrc_6a,
    &mapper_konami_vrc_6b,
    &mapper_konami_vrc_7,
    &mapper_konami_vrc_7a,
    &mapper_konami_vrc_7b,
    &mapper_hvc_un1rom,
    &mapper_nes_nrom_128,
    &mapper_nes_nrom_256,
    &mapper_nes_amrom,
    &mapper_nes_anrom,
    &mapper_nes_an1rom,
    &mapper_nes_aorom,
    &mapper_nes_bnrom,
    &mapper_irem_bnrom,
    &mapper_nes_cnrom,
    &mapper_taito_cnrom,
    &mapper_konami_cnrom,
    &mapper_nes_fjrom,
    &mapper_nes_fkrom,
    &mapper_nes_jlrom,
    &mapper_nes_jsrom,
    &mapper_nes_pnrom,
    &mapper_nes_peeorom,
    &mapper_nes_sarom,
    &mapper_nes_sbrom,
    &mapper_nes_scrom,
    &mapper_nes_serom,
    &mapper_nes_sfrom,
    &mapper_nes_sgrom,
    &mapper_nes_shrom,
    &mapper_nes_sjrom,
    &mapper_nes_skrom,
    &mapper_nes_slrom,
    &mapper_nes_snrom,
    &mapper_nes_sorom,
    &mapper_nes_surom,
    &mapper_nes_sxrom,
    &mapper_nes_terom,
    &mapper_nes_tbrom,
    &mapper_nes_tfrom,
    &mapper_nes_tgrom,
    &mapper_nes_tkrom,
    &mapper_nes_tksrom,
    &mapper_nes_tlrom,
    &mapper_nes_tl1rom,
    &mapper_nes_tl2rom,
    &mapper_nes_tlsrom,
    &mapper_nes_tnrom,
    &mapper_nes_tr1rom,
    &mapper_nes_tsrom,
    &mapper_nes_tvrom,
    &mapper_nes_tqrom,
    &mapper_nes_unrom,
    &mapper_hvc_unrom,
    &mapper_konami_unrom,
    &mapper_nes_uorom,
    &mapper_hvc_uorom,
    &mapper_jaleco_uorom,
    &mapper_sunsoft_fme_7,
    &mapper_namco_106,
    &mapper_namco_108,
    &mapper_namco_109,
    &mapper_namco_118,
    &mapper_mlt_caltron6in1,
    &mapper_btl_biomiraclea,
    &mapper_btl_tek2a,
    &mapper_unl_22211,
    &mapper_unl_sa_nrom,
    &mapper_unl_sachen_8259a,
    &mapper_unl_sachen_8259b,
    &mapper_unl_sachen_8259c,
    &mapper_unl_sachen_8259d,
    &mapper_bmc_70in1,
    &mapper_bmc_70in1a,
    &mapper_bmc_70in1b,
    &mapper_unl_h2288,
    &mapper_unl_603_5052,
    &mapper_colordreams_74_377,
    &mapper_btl_mario1_malee2,
    &mapper_bmc_fk23c,
    &mapper_bmc_generic42in1,
    &mapper_bmc_super24in1sc03,
    &mapper_unl_kof97,
    &mapper_unl_sachen_74ls374n,
    &mapper_unl_sa_0036,
    &mapper_unl_sa_72007,
    &mapper_unl_sa_72008,
    // clang-format on
};

// One position serves the whole program, so two walks cannot run side by side. At the end it stays
// there, and further null calls keep returning null until a named lookup rewinds it.
static size_t enumerated;  // next entry handed out by an enumeration call

const unif_board_t *mapper_init_unif(const char *name) {
    if (!name) return enumerated < std::size(unif_boards) ? unif_boards[enumerated++] : nullptr;
    // Happens on a hit and on a miss alike, so a named lookup in the middle of a walk makes the
    // next null call return the first entry again.
    enumerated = 0;
    // Whole names only: a prefix such as "KONAMI-VRC-2" must not pick "KONAMI-VRC-2A".
    for (const unif_board_t *b : unif_boards)
        if (striequal(b->name, name)) return b;
    // Null means an unknown name here, while for a null name it means the end of the table.
    return nullptr;
}

// Leaves the enumeration position alone, and the span stays valid for the program's life because
// the table is static.
std::span<const unif_board_t *const> mapper_unif_table() { return {unif_boards, std::size(unif_boards)}; }
