// Headless key state: the tests and the runner set headless_keys; events go to the headless queue.
#include "platform/input.hpp"

#include "platform/headless/headless.hpp"

void input_init() { input_clearstate(); }

void input_kill() {}

// The size in bytes equals the number of keys because each entry is a u8.
void input_poll() { input_pollkeys(headless_keys, static_cast<int>(sizeof(headless_keys))); }

// Translates the INPUT_ types into the queue's HL_ types; the two sets are mapped by name, so
// their values need not agree.
void input_pushevent(int type, int x, int y, int xrel, int yrel, int button) {
    headless_event_t e{};
    switch (type) {
        case INPUT_MOTION:
            e.type = HL_MOTION;
            break;
        case INPUT_BUTTONDOWN:
            e.type = HL_BUTTONDOWN;
            break;
        case INPUT_BUTTONUP:
            e.type = HL_BUTTONUP;
            break;
        case INPUT_QUIT:
            e.type = HL_QUIT;
            break;
        default:
            // An unknown type is dropped before anything is queued.
            return;
    }
    e.x = x;
    e.y = y;
    e.xrel = xrel;
    e.yrel = yrel;
    e.button = button;
    headless_push_event(e);
}
