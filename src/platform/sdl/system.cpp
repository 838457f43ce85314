// SDL 1.2 start-up, shutdown and the event queue.
#include "platform/system.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/events.hpp"
#include "shell/log.hpp"

// SDL is started and stopped here, and its queue is drained into the events_ handlers, where real
// pointer events and those pushed by input_pushevent arrive alike. The first joystick, if there is
// one, stays open until kill_system.
static SDL_Joystick *joystick;
int mouse_x, mouse_y;

void init_system() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK) < 0) {
        // Nothing can run without it; say why, and fail so that whatever started us sees it.
        log_error("sdl init failed: %s\n", SDL_GetError());
        std::exit(1);
    }
    if (SDL_NumJoysticks() > 0) {
        SDL_JoystickEventState(SDL_ENABLE);
        joystick = SDL_JoystickOpen(0);
    }
    mouse_x = mouse_y = 0;
}

void kill_system() {
    if (joystick) SDL_JoystickClose(joystick);
    // Cleared so that a second call does not close the same joystick again.
    joystick = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
}

void check_events() {
    SDL_Event e;
    // Runs until the queue is empty. Polling also pumps SDL's events, which refreshes the key
    // state that input_poll reads.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_MOUSEMOTION: events_motion(e.motion.x, e.motion.y, e.motion.xrel, e.motion.yrel); break;
        case SDL_MOUSEBUTTONDOWN: events_button(1, e.button.x, e.button.y, e.button.button, SDL_GetTicks()); break;
        case SDL_MOUSEBUTTONUP: events_button(0, e.button.x, e.button.y, e.button.button, 0); break;
        case SDL_QUIT: events_quit(); break;
        default: break;
        }
    }
}
