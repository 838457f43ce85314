// Placeholder input polling until the keys land.
#include "platform/input.hpp"

u8 joykeys[JOYKEYS];
int joyx, joyy;
u8 joyzap;

void input_init() {}
void input_kill() {}
void input_poll() {}
