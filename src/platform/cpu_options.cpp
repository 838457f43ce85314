// CPU clock window.
#include "platform/cpu_options.hpp"

#include "gui/window.hpp"
#include "platform/dingoo_cpu.hpp"
#include "shell/config.hpp"
#include "shell/log.hpp"

// Entry i must name the frequency at index i of cpufreq, because the selected option is used
// directly as an index into that table.
const char *const cpufreq_caps[7] = {"300 Mhz", "336 Mhz", "360 Mhz", "384 Mhz", "408 Mhz", "420 Mhz", nullptr};

// The scan stops at the table's closing 0, so asking for 384 gives 3 and asking for 350 gives -1.
int cpu_options_index(int mhz) {
    for (int i = 0; cpufreq[i]; i++)
        if (cpufreq[i] == mhz) return i;
    return -1;
}

// Choosing the frequency already set applies it again.
static void changed_cpufreq(void *, int selected, int) {
    // Index 6 holds the closing 0, and -1 stands for no selection; neither may reach the clock.
    if (selected < 0 || selected >= 6) return;
    config.cpumhz = cpufreq[selected];
    log_message("changing dingoo clockspeed: %d Mhz\n", config.cpumhz);
    set_dingoo_cpu(config.cpumhz);
}

void cpu_options_create(cpu_options_t *w) {
    window_header(&w->info, 20, 40, 200, 100, gui_draw_as<cpu_options_t, cpu_options_draw>,
                  gui_event_as<cpu_options_t, cpu_options_event>);
    button_create(&w->done, "Done", 184, 124, nullptr);
    // A stored frequency the table does not offer selects nothing: the window shows what was applied.
    radiogroup_create(&w->mhz, 23, 52, "CPU Mhz", cpu_options_index(config.cpumhz), cpufreq_caps, changed_cpufreq);
    w->visible = 0;
}

int cpu_options_event(cpu_options_t *w, int code, u32 parameter) {
    // Events the window does not want return 0, so the caller can offer them elsewhere.
    if (!window_wants(&w->info, w->visible, code, parameter)) return 0;
    // The release is handed the address of visible, so handling it can change whether the window
    // is shown.
    if (code == GUI_EVENT_RELEASE) return window_release(&w->done, &w->visible, 1, parameter);
    if (code == GUI_EVENT_CLICK || code == GUI_EVENT_MOTION) {
        button_event(&w->done, code, parameter);
        radiogroup_event(&w->mhz, code, parameter);
        return 1;
    }
    return 0;
}

void cpu_options_draw(cpu_options_t *w) {
    if (!w->visible) return;
    window_drawframe(&w->info, "CPU Options", 1);
    button_draw(&w->done);
    radiogroup_draw(&w->mhz);
}
