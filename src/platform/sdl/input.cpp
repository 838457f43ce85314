// SDL 1.2 key state and the event queue that carries the simulated pointer.
#include "platform/input.hpp"

#include <SDL.h>

// input_poll hands SDL's key array to input_pollkeys, which calls back into input_pushevent, so
// simulated motion, clicks and quit requests join SDL's own queue beside the real events. Key
// repeat starts after 500 ms and then comes every 30 ms.
void input_init() {
    SDL_EnableKeyRepeat(500, 30);
    input_clearstate();
}

void input_kill() {}

void input_poll() {
    int numkeys = 0;
    // The array belongs to SDL and must not be freed. It is only as fresh as the last event pump,
    // which SDL_PollEvent performs.
    const Uint8 *keys = SDL_GetKeyState(&numkeys);
    input_pollkeys(keys, keys ? numkeys : 0);
}

void input_pushevent(int type, int x, int y, int xrel, int yrel, int button) {
    SDL_Event e{};
    switch (type) {
        case INPUT_MOTION:
            e.type = SDL_MOUSEMOTION;
            e.motion.state = SDL_BUTTON(1);
            e.motion.x = static_cast<Uint16>(x);
            e.motion.y = static_cast<Uint16>(y);
            // The relative fields are signed, so the -2 sent for up or left survives the cast.
            e.motion.xrel = static_cast<Sint16>(xrel);
            e.motion.yrel = static_cast<Sint16>(yrel);
            break;
        case INPUT_BUTTONDOWN:
        case INPUT_BUTTONUP:
            e.type = type == INPUT_BUTTONDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = static_cast<Uint8>(button);
            e.button.state = type == INPUT_BUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<Uint16>(x);
            e.button.y = static_cast<Uint16>(y);
            break;
        case INPUT_QUIT:
            e.type = SDL_QUIT;
            break;
        default:
            return;
    }
    SDL_PushEvent(&e);  // a full queue drops the event
}
