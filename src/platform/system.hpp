// Platform start-up and shutdown, and the event queue.
#pragma once

void init_system();
void kill_system();
void check_events();
