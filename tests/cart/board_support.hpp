// Rows of (register writes -> banks visible at CPU and PPU pages, mirroring) run against a loaded board.
#pragma once
#include <string>
#include <vector>

#include "types.hpp"

struct bus_write_t {
    u16 addr;
    u8 value;
};

// kind 'P': CPU page `page` shows PRG bank `bank` of `kb` KB; 'C': PPU page shows CHR ROM bank; 'V': CHR RAM
// bank; 'S': CPU page shows battery RAM bank (-1: nothing mapped there); 'M': mirroring code `bank`.
struct expect_t {
    char kind;
    int page, kb, bank;
};

struct step_t {
    const char *name;
    std::vector<bus_write_t> writes;
    std::vector<expect_t> expect;
};

struct board_case_t {
    const char *name;
    std::string image;
    std::vector<step_t> steps;
};

// UNIF image naming a board, with PRG and CHR of the given sizes (bytes).
std::string unif_image(const char *board, size_t prg, size_t chr);
// The five writes that load value into the MMC1 register at addr.
std::vector<bus_write_t> mmc1_serial(u16 addr, u8 value);
std::vector<bus_write_t> operator+(std::vector<bus_write_t> a, const std::vector<bus_write_t> &b);
void check_expect(const expect_t &e);
void run_board_case(const board_case_t &c);
