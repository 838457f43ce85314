// Placeholder menu until the menu interface lands.
#include "gui/gui2.hpp"

#include <cstring>

#include "shell/log.hpp"

void gui2_init() {}
void gui2_kill() { log_message("killing gui2...\n"); }
void gui2_event(int, u32) {}
void gui2_draw(u8 *buffer, int pitch) { std::memset(buffer, 0, static_cast<size_t>(pitch) * 240); }
void gui2_poll() {}
