// "paths Configuration": a frame with its title and "Done"; the directories are set in the configuration file.
#pragma once
#include "gui/window.hpp"

void paths_create(window_t *window);
int paths_event(window_t *window, int code, u32 parameter);
void paths_draw(window_t *window);
