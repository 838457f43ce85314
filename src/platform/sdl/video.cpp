// SDL 1.2 display: the mode set, the flip and the tick count behind platform/video.cpp.
#include "platform/video.hpp"

#include <SDL.h>

static SDL_Surface *screen;

u16 *video_backend_setmode(int *pitch) {
    screen = SDL_SetVideoMode(320, 240, 16, SDL_HWSURFACE);
    SDL_WM_SetCaption("vimbra", "IDI_MAIN");
    SDL_ShowCursor(SDL_DISABLE);
    if (!screen) {
        *pitch = 0;
        return nullptr;
    }
    *pitch = screen->pitch;
    return static_cast<u16 *>(screen->pixels);
}

void video_backend_flip() { SDL_Flip(screen); }
u32 video_backend_getticks() { return SDL_GetTicks(); }
// The pacer spins only through the last millisecond, where a sleep could overshoot the tick.
void video_backend_idle() {}
void video_backend_sleep(u32 ms) { SDL_Delay(ms); }
void video_backend_showcursor(int show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
void video_backend_line(int, const u8 *) {}
