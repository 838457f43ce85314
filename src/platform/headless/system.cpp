// Headless platform start-up and the event queue.
#include "platform/system.hpp"

#include <csignal>

#include "platform/events.hpp"
#include "platform/headless/headless.hpp"

// Events from headless_push_event wait in a 64-entry ring until check_events drains them, oldest
// first, into the events_ handlers, with button events stamped from the simulated clock. A signal
// handler only sets a flag, which the next check_events turns into a quit request. init_system
// empties the ring, so events pushed before it are lost.
u8 headless_keys[512];
u32 headless_ticks;
u32 headless_spins;
int headless_quit_after;

static headless_event_t queue[64];
static int queuehead, queuecount, passes;
static volatile std::sig_atomic_t terminated;

static void on_signal(int) { terminated = 1; }

void headless_push_event(const headless_event_t &event) {
    if (queuecount == 64) return;
    // The tail wraps: with the head at 60 and 10 events waiting, the new one lands in slot 6.
    queue[(queuehead + queuecount) % 64] = event;
    queuecount++;
}

u32 headless_getticks() { return headless_ticks; }

void init_system() {
    queuehead = queuecount = passes = 0;
    terminated = 0;
    std::signal(SIGTERM, on_signal);
    std::signal(SIGINT, on_signal);
}

void kill_system() {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

void check_events() {
    if (terminated) {
        terminated = 0;
        events_quit();
    }
    if (headless_quit_after > 0 && ++passes >= headless_quit_after) events_quit();
    while (queuecount > 0) {
        headless_event_t e = queue[queuehead];
        // The event is copied and its slot released before the handler runs, so a handler that
        // pushes another event finds the ring consistent.
        queuehead = (queuehead + 1) % 64;
        queuecount--;
        switch (e.type) {
            case HL_MOTION:
                events_motion(e.x, e.y, e.xrel, e.yrel);
                break;
            case HL_BUTTONDOWN:
                events_button(1, e.x, e.y, e.button, headless_ticks);
                break;
            case HL_BUTTONUP:
                events_button(0, e.x, e.y, e.button, headless_ticks);
                break;
            case HL_QUIT:
                events_quit();
                break;
            default:
                break;
        }
    }
}
