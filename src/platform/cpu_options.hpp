// "CPU Options": the handheld's clock, one of six frequencies.
#pragma once
#include "gui/button.hpp"
#include "gui/radiogroup.hpp"

struct cpu_options_t {
    gui_obj_t info;
    button_t done;
    radiogroup_t mhz;  // "CPU Mhz"
    int visible;
};

extern const char *const cpufreq_caps[7];

void cpu_options_create(cpu_options_t *window);
int cpu_options_event(cpu_options_t *window, int code, u32 parameter);
void cpu_options_draw(cpu_options_t *window);
// The option of a frequency in the table, or -1 for one it does not offer.
int cpu_options_index(int mhz);
