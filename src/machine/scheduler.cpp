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
// framestart / 3 and framestart % 3, so that a frame cycle becomes a CPU cycle without a 64-bit divide.
static u64 framestart3;
static u32 framestartrem;

static void set_framestart(u64 cycle) {
    framestart = cycle;
    framestart3 = cycle / 3;
    framestartrem = static_cast<u32>(cycle % 3);
}
// Each cached source's last answer as a frame cycle (beyond the frame's reach: ~0u), the earliest of them
// (0 while any is to be asked again), the sources to ask again at the next stop (all after anything that may
// have moved one, and whenever the frame's start moves), and those asked at every stop.
static u32 duerel[SCHED_SOURCES];
static u32 quietrel;
static u32 stale, uncached, allsources;
static bool checking;
static int mismatches;

void sched_touch() {
    stale = allsources;
    quietrel = 0;
}

static void refresh_table() {
    allsources = (1u << nsources) - 1;
    uncached = 0;
    for (int i = 0; i < nsources; i++)
        if (!sources[i]->cached) uncached |= 1u << i;
    sched_touch();
}

void sched_init() {
    nsources = 0;
    set_framestart(0);
    refresh_table();
}

void sched_setchecking(bool on) {
    checking = on;
    mismatches = 0;
    sched_touch();
}

int sched_mismatches() { return mismatches; }

int sched_add(const sched_source_t *source) {
    for (int i = 0; i < nsources; i++)
        if (sources[i] == source) return 0;
    if (nsources == SCHED_SOURCES) {
        log_message("scheduler: no room for another source\n");
        return 1;
    }
    sources[nsources++] = source;
    refresh_table();
    sched_changed();
    return 0;
}

void sched_remove(const sched_source_t *source) {
    for (int i = 0; i < nsources; i++)
        if (sources[i] == source) {
            sources[i] = sources[--nsources];
            refresh_table();
            return;
        }
}

static inline u64 clock_now() { return framestart + static_cast<u32>(ppucycles); }

u64 sched_framestart() { return framestart; }

// The CPU cycle in progress at a frame cycle of the current frame.
static u64 cpucycle_at(u32 framecycle) {
    if (framecycle > ~0u - 2) return (framestart + framecycle) / 3;
    return framestart3 + (framestartrem + framecycle) / 3;
}

u64 sched_cycle() { return cpucycle_at(static_cast<u32>(ppucycles)); }

void sched_align() {
    set_framestart(framestart + (3 - clock_now() % 3) % 3);
    sched_touch();
}

// The last cycle of what the instruction has run so far is where its register access falls.
u64 sched_accesscycle() {
    const int ran = dead6502_getcycles();
    return sched_cycle() + static_cast<u64>(ran > 0 ? ran - 1 : 0);
}

void sched_changed() {
    sched_touch();
    dead6502_yield();
}

// A due CPU cycle as a frame cycle: 0 before the frame, ~0u beyond the reach of frame cycles.
static inline u32 frame_rel(u64 cycle) {
    if (cycle == SCHED_NEVER) return ~0u;
    if (cycle * 3 <= framestart) return 0;
    const u64 rel = cycle * 3 - framestart;
    return rel < ~0u ? static_cast<u32>(rel) : ~0u;
}

// Runs what is due now, each source in turn; returns the earliest next cycle of any source as a frame cycle
// (PPU cycles from the start of the frame), or `limit` when none comes before it.
[[gnu::noinline]] static u32 run_all(u32 limit) {
    const u64 now = clock_now(), nowcpu = sched_cycle();
    u64 until = framestart + limit;
    u32 unsettled = 0, earliest = ~0u;
    for (int i = 0; i < nsources; i++) {
        const sched_source_t *s = sources[i];
        const u32 bit = 1u << i;
        u64 d = s->next();
        if (checking && !((stale | uncached) & bit) && frame_rel(d) != duerel[i]) mismatches++;
        // A source acts at most a few times per stop; each run moves its next cycle on.
        while (d != SCHED_NEVER && d * 3 <= now) {
            s->run(nowcpu);
            const u64 again = s->next();
            if (again <= d) {  // nothing more it can do now
                unsettled |= bit;
                break;
            }
            d = again;
        }
        stale &= ~bit;
        if (d != SCHED_NEVER && d * 3 < until) until = d * 3;
        duerel[i] = frame_rel(d);
        if (!(uncached & bit) && duerel[i] < earliest) earliest = duerel[i];
    }
    // A run may have touched sources asked before it; they are asked again at the next stop.
    stale |= unsettled;
    quietrel = stale || checking ? 0 : earliest;
    return until > now ? static_cast<u32>(until - framestart) : static_cast<u32>(now - framestart) + 1;
}

// Most stops find no source due and nothing changed since the last: the cached sources' earliest cycle then
// stands, and only the sources asked at every stop are asked. Anything due goes through run_all.
static inline u32 run_sources(u32 limit) {
    const u32 now = static_cast<u32>(ppucycles);
    if (now >= quietrel) return run_all(limit);
    u32 until = quietrel < limit ? quietrel : limit;
    for (u32 ask = uncached; ask; ask &= ask - 1) {
        const u64 d = sources[__builtin_ctz(ask)]->next();
        if (d == SCHED_NEVER) continue;
        const u32 rel = frame_rel(d);
        if (rel <= now) return run_all(limit);
        if (rel < until) until = rel;
    }
    return until > now ? until : now + 1;
}

// What the run loop calls at each stop: the PPU's events first (they own the frame's end), then the sources.
static u32 reached() {
    const i32 before = ppucycles;
    const u32 next = ppu_event_reached();
    if (next == 0) {
        // The frame ended: its length moved from the frame's count to the frame's start.
        set_framestart(framestart + static_cast<u32>(before - ppucycles));
        sched_touch();
        run_sources(0);
        return 0;
    }
    if (nsources == 0) return next;
    return run_sources(next);
}

void sched_catchup(u32 ended) {
    set_framestart(framestart + ended);
    sched_touch();
    if (nsources) run_sources(0);
}

int sched_frame() {
    // Whatever happened between frames (a state loaded, a reset, the debugger) is seen afresh.
    sched_touch();
    const i32 before = ppucycles;
    u32 until = ppu_event_begin();
    // A damaged count is set back to the frame's start; the machine's clock keeps going from where it was.
    if (ppucycles != before && before > ppucycles) {
        set_framestart(framestart + static_cast<u32>(before - ppucycles));
        sched_touch();
    }
    if (until && nsources) until = run_sources(until);
    if (until && dead6502_run(&ppucycles, until, reached)) {
        // Negative, as a single step leaves it.
        ppucycles = static_cast<i32>(static_cast<u32>(ppucycles) + 3u * DEAD6502_BADOPCODE);
        return 1;
    }
    return 0;
}
