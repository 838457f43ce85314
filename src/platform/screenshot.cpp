// Placeholder until screenshots land.
#include "platform/screenshot.hpp"

void screenshot() {}
int savepcx(const char *) { return 0; }
