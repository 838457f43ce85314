// Start-up progress dots and the two-line wait box.
#pragma once
#include "types.hpp"

void splash_start(u8 *screen);
void splash_adddot();
void splash_stop();
void drawbox(const char *const *lines);  // title first, then text lines, ended by null
