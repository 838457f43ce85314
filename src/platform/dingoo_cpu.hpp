// Handheld CPU clock control (Ingenic JZ4740 only).
#pragma once
#include "types.hpp"

extern const int cpufreq[7];

void set_dingoo_cpu(int mhz);
u32 sdram_convert(u32 hz);

// The register values pll_init programs for a clock in Hz, in write order.
struct pll_values_t {
    u32 cpm_6c, cpm_00, cpm_10;
    u16 emc_sdram;
};
pll_values_t pll_values(u32 hz);
bool dingoo_cpu_present();
