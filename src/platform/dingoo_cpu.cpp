// Handheld clock control through the JZ4740's clock and memory controllers.
// On anything but that chip, /dev/mem is the host's own memory: nothing is touched there.
#include "platform/dingoo_cpu.hpp"

#include <cstdio>
#include <cstring>

#if defined(__mips__) && defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

// The closing 0 ends searches through the table; the order has to match cpufreq_caps.
const int cpufreq[7] = {300, 336, 360, 384, 408, 420, 0};

// Works in whole nanoseconds: at 336 MHz the period is 2, 15625 / 2 is 7812, shifted right by 6
// gives 122, and the result is 123. At 300 MHz the period is 3 and the result 82.
u32 sdram_convert(u32 hz) {
    if (hz == 0) return 1;
    u32 ns = 1000000000u / hz;
    // Above 1 GHz the period rounds down to 0, which would divide by zero below.
    if (ns == 0) return 255;
    u32 r = ((15625u / ns) >> 6) + 1;
    return r > 255 ? 255 : r;
}

// Needs at least 96 MHz, or the unsigned subtractions wrap. For 336 MHz, cpm_6c is 3 - 1 = 2 and
// the multiplier field of cpm_10 is 56 - 2 = 54.
pll_values_t pll_values(u32 hz) {
    pll_values_t v;
    v.cpm_6c = hz / 96000000u - 1;
    v.cpm_00 = 0x40022220u;
    v.cpm_10 = ((hz / 6000000u - 2) << 23) | 0x120u;
    v.emc_sdram = static_cast<u16>(sdram_convert(hz));
    return v;
}

bool dingoo_cpu_present() {
#if defined(__mips__) && defined(__linux__)
    FILE *f = std::fopen("/proc/cpuinfo", "r");
    if (!f) return false;
    char line[256];
    bool found = false;
    while (!found && std::fgets(line, sizeof(line), f)) {
        // Upper-casing the line makes the search below ignore case.
        for (char *c = line; *c; c++)
            if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 32);
        found = std::strstr(line, "JZ4740") != nullptr;
    }
    std::fclose(f);
    return found;
#else
    return false;
#endif
}

void set_dingoo_cpu(int mhz) {
    if (mhz < 200 || mhz > 430) return;
    if (!dingoo_cpu_present()) return;
#if defined(__mips__) && defined(__linux__)
    int fd = open("/dev/mem", O_RDWR | O_SYNC);
    if (fd < 0) return;  // no rights: the clock stays as it is
    void *cpm = mmap(nullptr, 128, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0x10000000);
    void *emc = mmap(nullptr, 144, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0x13010000);
    if (cpm != MAP_FAILED && emc != MAP_FAILED) {
        pll_values_t v = pll_values(static_cast<u32>(mhz) * 1000000u);
        volatile u32 *cpmregl = static_cast<volatile u32 *>(cpm);
        volatile u16 *emcregs = static_cast<volatile u16 *>(emc);
        // Register offsets are in bytes, hence the division by the element size; volatile keeps
        // these writes in order.
        cpmregl[0x6C / 4] = v.cpm_6c;
        cpmregl[0x00 / 4] = v.cpm_00;
        cpmregl[0x10 / 4] = v.cpm_10;
        emcregs[0x8C / 2] = v.emc_sdram;
        emcregs[0x88 / 2] = v.emc_sdram;
    }
    // One mapping can succeed while the other fails, so each is released on its own.
    if (cpm != MAP_FAILED) munmap(cpm, 128);
    if (emc != MAP_FAILED) munmap(emc, 144);
    close(fd);
#endif
}
