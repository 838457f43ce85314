// Machine time: the PPU's event table and the registered sources decide where the CPU's run stops.
#include "machine/scheduler.hpp"

#include "cpu/dead6502.hpp"
#include "ppu/event.hpp"
#include "shell/log.hpp"

static const sched_source_t *sources[SCHED_SOURCES];
static int nsources;
// PPU cycles from the machine's start to the start of the current frame; the CPU cycle is a third of
// this plus the frame's own count, since every CPU cycle is three PPU cycles.
static u64 framestart;

void sched_init() {
    nsources = 0;
    framestart = 0;
}

int sched_add(const sched_source_t *source) {
    for (int i = 0; i < nsources; i++)
        if (sources[i] == source) return 0;
    if (nsources == SCHED_SOURCES) {
        log_message("scheduler: no room for another source\n");
        return 1;
    }
    sources[nsources++] = source;
    sched_changed();
    return 0;
}

void sched_remove(const sched_source_t *source) {
    for (int i = 0; i < nsources; i++)
        if (sources[i] == source) {
            sources[i] = sources[--nsources];
            return;
        }
}

static inline u64 clock_now() { return framestart + static_cast<u32>(ppucycles); }

u64 sched_framestart() { return framestart; }

u64 sched_cycle() { return clock_now() / 3; }

void sched_align() { framestart += (3 - clock_now() % 3) % 3; }

// The last cycle of what the instruction has run so far is where its register access falls.
u64 sched_accesscycle() {
    const int ran = dead6502_getcycles();
    return sched_cycle() + static_cast<u64>(ran > 0 ? ran - 1 : 0);
}

void sched_changed() { dead6502_yield(); }

// Runs what is due now; returns the earliest next cycle of any source as a frame cycle (PPU cycles from
// the start of the frame), or `limit` when none comes before it.
static u32 run_sources(u32 limit) {
    const u64 now = clock_now();
    u64 until = framestart + limit;
    for (int i = 0; i < nsources; i++) {
        const sched_source_t *s = sources[i];
        u64 due = s->next();
        // A source acts at most a few times per stop; each run moves its next cycle on.
        while (due != SCHED_NEVER && due * 3 <= now) {
            s->run(now / 3);
            const u64 again = s->next();
            if (again <= due) break;  // nothing more it can do now
            due = again;
        }
        if (due != SCHED_NEVER && due * 3 < until) until = due * 3;
    }
    return until > now ? static_cast<u32>(until - framestart) : static_cast<u32>(now - framestart) + 1;
}

// What the run loop calls at each stop: the PPU's events first (they own the frame's end), then the sources.
static u32 reached() {
    const i32 before = ppucycles;
    const u32 next = ppu_event_reached();
    if (next == 0) {
        // The frame ended: its length moved from the frame's count to the frame's start.
        framestart += static_cast<u32>(before - ppucycles);
        run_sources(0);
        return 0;
    }
    if (nsources == 0) return next;
    return run_sources(next);
}

void sched_catchup(u32 ended) {
    framestart += ended;
    if (nsources) run_sources(0);
}

int sched_frame() {
    const i32 before = ppucycles;
    u32 until = ppu_event_begin();
    // A damaged count is set back to the frame's start; the machine's clock keeps going from where it was.
    if (ppucycles != before && before > ppucycles) framestart += static_cast<u32>(before - ppucycles);
    if (until && nsources) until = run_sources(until);
    if (until && dead6502_run(&ppucycles, until, reached)) {
        // Negative, as a single step leaves it.
        ppucycles = static_cast<i32>(static_cast<u32>(ppucycles) + 3u * DEAD6502_BADOPCODE);
        return 1;
    }
    return 0;
}
